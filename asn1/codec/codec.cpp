#include "asn1/codec/codec.h"

#include "core/name_table.h"

namespace velafon {
namespace {

constexpr NamedCode kStateNames[] = {
    {ASN1CodecState::kReady, "Ready"},
    {ASN1CodecState::kClosed, "Closed"},
};

constexpr NamedCode kErrorNames[] = {
    {0, "no error"},
    {kASN1CodecInvalidState, "invalid state"},
    {kASN1CodecQueueEmpty, "output queue is empty"},
};

}  // namespace

ASN1Codec::ASN1Codec(bool tpkt) : LastError(kErrorNames, kUnknownNumberedError), tpkt_(tpkt) {}

std::string ASN1Codec::GetStateName(ASN1CodecState state) {
  return NameOf(kStateNames, state);
}

bool ASN1Codec::Close() {
  if (state_ != ASN1CodecState::kClosed) {
    const Ref self(this);
    state_ = ASN1CodecState::kClosed;
    Notify(ASN1CodecEvent::kClosed, {});
  }
  return true;
}

bool ASN1Codec::CheckReady(std::string_view operation) {
  return state_ == ASN1CodecState::kReady ||
         Fail(kASN1CodecInvalidState, OperationInState(operation, state_, kStateNames));
}

}  // namespace velafon
