#include "asn1/codec/decoder.h"

#include <algorithm>

#include "asn1/codec/tpkt.h"
#include "asn1/module_registry.h"
#include "asn1/wire/ber.h"
#include "core/format.h"

namespace velafon {
namespace {

// Six identifier octets and 127 length octets. Only a padded tag number can run on beyond that.
constexpr size_t kLongestBerHeader = 133;

}  // namespace

bool ASN1Decoder::AddData(ByteView data) {
  if (data.empty()) {
    return true;
  }
  if (!CheckReady("AddData")) {
    return false;
  }
  const Ref self(this);
  input_.AppendOctets(data);
  Framing framing = IsDataReady();
  for (; framing.state == Framing::kReady; framing = IsDataReady()) {
    TakeFrame(framing);
  }
  if (framing.state == Framing::kFatal) {
    input_.Reset();
    Close();
    return false;
  }
  input_.DiscardConsumed();
  return true;
}

ASN1Decoder::Framing ASN1Decoder::FailFraming(ASN1CodecError error, std::string_view detail) {
  Fail(error, Format("operation IsDataReady, %s", detail));
  return {Framing::kFatal};
}

ASN1Decoder::Framing ASN1Decoder::IsDataReady() {
  const Framing framing = UsesTpkt() ? FindTpktFrame() : FindBareFrame(input_);
  const bool isWhole = framing.headerSize + framing.payloadSize <= input_.GetOctetsLeft();
  return isWhole ? framing : Framing{};
}

ASN1Decoder::Framing ASN1Decoder::FindTpktFrame() {
  const std::optional<TpktHeader> header = PeekTpktHeader(input_);
  if (!header) {
    return {};
  }
  if (header->version != kTpktVersion) {
    return FailFraming(kASN1CodecBadHeader,
                       Format("invalid TPKT header - byte 0x%02X instead of 0x%02X",
                              header->version, kTpktVersion));
  }
  if (header->length < kTpktHeaderSize) {
    return FailFraming(kASN1CodecBadLength,
                       Format("invalid length (%lu) in TPKT header", header->length));
  }
  return {Framing::kReady, kTpktHeaderSize, header->length - kTpktHeaderSize};
}

void ASN1Decoder::TakeFrame(const Framing& framing) {
  input_.ReadOctets(framing.headerSize);
  std::optional<COctetBuffer> frame = input_.ReadOctetBuffer(framing.payloadSize);
  if (!frame || frame->empty()) {
    return;  // Peers send empty frames to keep a connection alive.
  }
  if (frameReader_ != nullptr && !UsesTpkt() && frameReader_->ReadFrame(*this, *frame)) {
    return;
  }
  // A TPKT frame may hold several messages one after the other, each ending on an octet boundary:
  // H.245 over TCP lets a sender pack them so. Without TPKT a frame is one message.
  ByteView rest = *frame;
  while (!rest.empty()) {
    size_t used = 0;
    ASN1ValuePtr value = DecodeValue(rest, used);
    if (!value) {
      const COctetBuffer undecoded(rest.begin(), rest.end());
      Notify(ASN1CodecEvent::kError, {.octets = &undecoded});
      return;
    }
    values_.push_back(std::move(value));
    Notify(ASN1CodecEvent::kQueued, {.value = values_.back().get()});
    if (!UsesTpkt() || used == 0) {
      return;
    }
    rest = rest.subspan(std::min(used, rest.size()));
  }
}

ASN1ValuePtr ASN1Decoder::CreateValue() {
  ASN1ValuePtr value = ASN1ModuleRegistry::Instance().CreateValue(moduleName_, typeName_);
  if (!value) {
    Fail(kASN1CodecNoValue, Format("failed to create value of type %s.%s", moduleName_, typeName_));
  }
  return value;
}

ASN1ValuePtr ASN1Decoder::DecodeValue(ByteView octets, size_t& used) {
  ASN1ValuePtr value = CreateValue();
  if (!value) {
    return nullptr;
  }
  if (const ASN1Status status = DecodeInto(*value, octets, used); status != kASN1Ok) {
    Fail(kASN1CodecDecodingFailed,
         Format("failed to decode as %s.%s (decoding error %d)", moduleName_, typeName_, status));
    return nullptr;
  }
  return value;
}

void ASN1Decoder::Notify(ASN1CodecEvent event, const ASN1CodecEventData& data) {
  listeners_.Notify(&ASN1DecoderListener::OnDecoderEvent, event, *this, data);
}

ASN1Decoder::Framing ASN1PerDecoder::FindBareFrame(ASN1BerInputStream& input) {
  const size_t size = input.GetOctetsLeft();
  return size > 0 ? Framing{Framing::kReady, 0, size} : Framing{};
}

ASN1Status ASN1PerDecoder::DecodeInto(ASN1TypeBase2& value, ByteView octets, size_t& used) const {
  ASN1PerInputStream stream(octets);
  const ASN1Status status = value.PerDecode(stream);
  stream.AlignRead();
  used = stream.GetReadPosition() / 8;
  return status;
}

ASN1Decoder::Framing ASN1BerDecoder::FindBareFrame(ASN1BerInputStream& input) {
  const ASN1BitPosition start = input.GetReadPosition();
  const std::optional<ASN1BerHeader> header = BerReadHeader(input);
  const size_t headerSize = (input.GetReadPosition() - start) / 8;
  input.Rewind(start);

  if (input.errorCode != ASN1BerError::kNone || headerSize > kLongestBerHeader) {
    return FailFraming(kASN1CodecBadHeader, "invalid BER header");
  }
  if (!header) {
    return {};
  }
  if (header->IsIndefinite() || header->length > kMaxContentsLength) {
    return FailFraming(kASN1CodecBadLength,
                       Format("invalid length (%d) in BER header", header->length));
  }
  return {Framing::kReady, 0, headerSize + header->length};
}

ASN1Status ASN1BerDecoder::DecodeInto(ASN1TypeBase2& value, ByteView octets, size_t& used) const {
  ASN1BerInputStream stream(octets);
  const ASN1Status status = value.BerDecode(stream);
  used = stream.GetReadPosition() / 8;
  return status;
}

}  // namespace velafon
