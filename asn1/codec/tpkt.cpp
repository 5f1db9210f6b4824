#include "asn1/codec/tpkt.h"

#include "asn1/values/value.h"

namespace velafon {
namespace {

template <typename Stream>
ASN1ValuePtr DecodeFrame(ASN1BitInputStream& stream, const ASN1TypeInfo& type,
                         ASN1Status (ASN1TypeBase2::*decode)(Stream&)) {
  Stream payload;
  ASN1ValuePtr value = ReadTpktFrame(stream, payload) ? type.CreateValue() : nullptr;
  return value && ((*value).*decode)(payload) == kASN1Ok ? std::move(value) : nullptr;
}

}  // namespace

std::optional<Bytes> MakeTpktFrame(ByteView payload) {
  if (payload.size() > kTpktMaxPayload) {
    return std::nullopt;
  }
  Bytes frame{kTpktVersion, 0};
  AppendBigEndian16(frame, static_cast<uint16_t>(kTpktHeaderSize + payload.size()));
  AppendBytes(frame, payload);
  return frame;
}

std::optional<TpktHeader> PeekTpktHeader(ASN1BitInputStream& stream) {
  stream.AlignRead();
  if (stream.GetOctetsLeft() < kTpktHeaderSize) {
    return std::nullopt;
  }
  const ByteView header = stream.GetOctets().subspan(stream.GetReadPosition() / 8);
  return TpktHeader{header.front(), ReadBigEndian16(header.subspan(2))};
}

std::optional<size_t> PeekTpktFrame(ASN1BitInputStream& stream, bool consume) {
  const std::optional<TpktHeader> header = PeekTpktHeader(stream);
  if (!header || header->version != kTpktVersion || header->length < kTpktHeaderSize ||
      header->length > stream.GetOctetsLeft()) {
    return std::nullopt;
  }
  if (consume) {
    stream.ReadOctets(kTpktHeaderSize);
  }
  return header->length - kTpktHeaderSize;
}

bool ReadTpktFrame(ASN1BitInputStream& stream, ASN1BitStream& target) {
  const std::optional<size_t> payloadLength = PeekTpktFrame(stream, true);
  if (!payloadLength) {
    return false;
  }
  stream.CopyOctetsTo(target, *payloadLength);
  // Waiting until half is consumed keeps a read of many small frames from copying quadratically.
  if (stream.GetReadPosition() >= stream.GetBitsLeft()) {
    stream.DiscardConsumed();
  }
  return true;
}

ASN1ValuePtr ASN1DecodeTpktFramePer(ASN1BitInputStream& stream, const ASN1TypeInfo& type) {
  return DecodeFrame(stream, type, &ASN1TypeBase2::PerDecode);
}

ASN1ValuePtr ASN1DecodeTpktFrameBer(ASN1BitInputStream& stream, const ASN1TypeInfo& type) {
  return DecodeFrame(stream, type, &ASN1TypeBase2::BerDecode);
}

}  // namespace velafon
