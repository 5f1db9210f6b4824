#include "asn1/codec/encoder.h"

#include "asn1/codec/tpkt.h"
#include "asn1/values/value.h"
#include "core/format.h"

namespace velafon {
namespace {

ASN1Result<Bytes> Written(ASN1Status status, const ASN1BitStream& stream) {
  if (status != kASN1Ok) {
    return status;
  }
  return stream.GetContiguousCopy();
}

}  // namespace

bool ASN1Encoder::Encode(const ASN1TypeBase2* value) {
  if (!CheckReady("Encode")) {
    return false;
  }
  if (value == nullptr) {
    return Fail(kASN1CodecNoValue, "operation EncodeValue, parameter pValue is NULL");
  }
  const Ref self(this);
  ASN1Result<Bytes> packet = MakePacket(*value);
  if (!packet) {
    Fail(kASN1CodecEncodingFailed,
         Format("operation EncodeValue, encoding error %d", packet.GetStatus()));
    Notify(ASN1CodecEvent::kError, {.value = value});
    return false;
  }
  packets_.push_back(std::make_unique<COctetBuffer>(std::move(*packet)));
  Notify(ASN1CodecEvent::kQueued, {.octets = packets_.back().get()});
  return true;
}

ASN1Result<Bytes> ASN1Encoder::MakePacket(const ASN1TypeBase2& value) const {
  ASN1Result<Bytes> encoding = EncodeValue(value);
  if (!encoding || !UsesTpkt()) {
    return encoding;
  }
  std::optional<Bytes> frame = MakeTpktFrame(*encoding);
  if (!frame) {
    return kASN1TooLong;
  }
  return std::move(*frame);
}

void ASN1Encoder::Notify(ASN1CodecEvent event, const ASN1CodecEventData& data) {
  listeners_.Notify(&ASN1EncoderListener::OnEncoderEvent, event, *this, data);
}

ASN1Result<Bytes> ASN1PerEncoder::EncodeValue(const ASN1TypeBase2& value) const {
  ASN1PerOutputStream stream;
  return Written(value.PerEncode(stream), stream);
}

ASN1Result<Bytes> ASN1BerEncoder::EncodeValue(const ASN1TypeBase2& value) const {
  ASN1BerOutputStream stream;
  stream.definiteLengths = definiteLengths_;
  return Written(value.BerEncode(stream), stream);
}

}  // namespace velafon
