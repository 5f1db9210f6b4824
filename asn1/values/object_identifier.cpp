#include "asn1/values/object_identifier.h"

#include <algorithm>

#include "asn1/wire/ber.h"
#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

// The first two arcs X and Y travel as X * 40 + Y, where X is at most 2 (X.690 8.19.4).
constexpr uint32_t kSecondArcRange = 40;
constexpr uint32_t kLastFirstArc = 2;
constexpr uint8_t kMoreBit = 0x80;

// Nothing when the octets end first or the number needs more than 32 bits.
std::optional<uint32_t> ConsumeSubidentifier(ByteView& octets) {
  uint32_t number = 0;
  while (!octets.empty() && number <= UINT32_MAX >> 7) {
    const uint8_t octet = octets.front();
    octets = octets.subspan(1);
    number = number << 7 | (octet % kMoreBit);
    if (octet < kMoreBit) {
      return number;
    }
  }
  return std::nullopt;
}

Bytes ToBerContents(ByteView octets) {
  Bytes contents;
  if (!octets.empty()) {
    BerAppendBase128(contents, octets.front());
    AppendBytes(contents, octets.subspan(1));
  }
  return contents;
}

}  // namespace

ASN1ObjectIdentifier::ASN1ObjectIdentifier(std::string_view dottedText)
    : ASN1OpenType(ASN1TypeInfo::Make(ASN1Kind::kObjectIdentifier)) {
  SetDottedText(dottedText);
}

bool ASN1ObjectIdentifier::SetDottedText(std::string_view text) {
  Reset();
  std::vector<uint32_t> arcs;
  for (const std::string_view piece : Split(TrimLeft(text), '.')) {
    const std::optional<uint32_t> arc = ParseNumber<uint32_t>(piece);
    if (!arc) {
      return false;
    }
    arcs.push_back(*arc);
  }
  if (arcs.size() < 2 || uint64_t{arcs[0]} * kSecondArcRange + arcs[1] > UINT8_MAX) {
    return false;
  }
  Bytes octets{static_cast<uint8_t>(arcs[0] * kSecondArcRange + arcs[1])};
  for (const uint32_t arc : std::span(arcs).subspan(2)) {
    BerAppendBase128(octets, arc);
  }
  SetOctets(std::move(octets));
  return true;
}

std::string ASN1ObjectIdentifier::GetDottedText() const {
  ByteView rest = GetOctets();
  if (rest.empty()) {
    return {};
  }
  const uint32_t firstArc = std::min(rest.front() / kSecondArcRange, kLastFirstArc);
  std::string text = Format("%d.%d", firstArc, rest.front() - firstArc * kSecondArcRange);
  rest = rest.subspan(1);
  while (const std::optional<uint32_t> arc = ConsumeSubidentifier(rest)) {
    text += Format(".%lu", *arc);
  }
  return text;
}

void ASN1ObjectIdentifier::Print(std::string& text, size_t /*indent*/, size_t /*step*/) const {
  text += Format("OBJECT IDENTIFIER = \"%s\"", GetDottedText());
}

// Both encodings carry the BER contents; PER puts a length before them (X.691 24).
ASN1Status ASN1ObjectIdentifier::PerDecode(ASN1PerInputStream& stream) {
  ASN1OpenType contents;
  const ASN1Status status = contents.PerDecode(stream);
  Reset();
  if (status != kASN1Ok || contents.GetOctets().empty()) {
    return status;
  }
  return SetFromBerContents(contents.GetOctets());
}

ASN1Status ASN1ObjectIdentifier::PerEncode(ASN1PerOutputStream& stream) const {
  return ASN1OpenType(ToBerContents(GetOctets())).PerEncode(stream);
}

ASN1Status ASN1ObjectIdentifier::BerDecodeContents(ASN1BerInputStream& stream,
                                                   const ASN1BerHeader& header) {
  const Bytes contents = stream.ReadOctets(static_cast<size_t>(header.length)).value_or(Bytes());
  return SetFromBerContents(contents);
}

ASN1Status ASN1ObjectIdentifier::BerEncodeContents(ASN1BerOutputStream& stream,
                                                   const ASN1BerHeader& /*header*/) const {
  stream.WriteOctets(ToBerContents(GetOctets()));
  return kASN1Ok;
}

int32_t ASN1ObjectIdentifier::BerContentsLength(bool /*definite*/) const {
  return static_cast<int32_t>(ToBerContents(GetOctets()).size());
}

ASN1Status ASN1ObjectIdentifier::SetFromBerContents(ByteView contents) {
  Reset();
  ByteView rest = contents;
  const std::optional<uint32_t> first = ConsumeSubidentifier(rest);
  if (!first || *first > UINT8_MAX) {
    return kASN1Failed;
  }
  Bytes octets{static_cast<uint8_t>(*first)};
  AppendBytes(octets, rest);
  SetOctets(std::move(octets));
  return kASN1Ok;
}

}  // namespace velafon
