/*
 * Builds and prints octet strings on top of the shared character string class, and tests whether
 * 8-bit text fits the alphabets of four string types. Empty text passes all four tests.
 */
#include "asn1/values/strings.h"

#include <algorithm>

#include "core/format.h"
#include "platform/text.h"

namespace velafon {

ASN1OctetString::ASN1OctetString(ByteView octets)
    : ASN1OctetString(ASN1TypeInfo::Make(ASN1Kind::kOctetString)) {
  SetOctets(octets);
}

ASN1OctetString::ASN1OctetString(uint32_t minSize, uint32_t maxSize, ByteView octets)
    : ASN1OctetString(octets) {
  SetSizeConstraint(minSize, maxSize, false);
}

void ASN1OctetString::Print(std::string& text, size_t indent, size_t step) const {
  text += Format("OCTET STRING %s(%lu octet(s))", GetSizeText(), GetCount());
  PrintOctets(text, GetOctets(), indent, step);
}

bool IsPrintableText(std::string_view text) {
  constexpr std::string_view kMarks = " '()+,-./:=?";
  return std::ranges::all_of(text, [&](char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || kMarks.find(c) != std::string_view::npos;
  });
}

bool IsIA5Text(std::string_view text) {
  // Compares unsigned octets: where char is signed, 0x80 and above would be negative and slip
  // under the limit.
  return std::ranges::all_of(AsBytes(text), [](uint8_t code) { return code <= INT8_MAX; });
}

bool IsNumericText(std::string_view text) {
  return text.find_first_not_of(kASN1NumericAlphabet) == std::string_view::npos;
}

bool IsVisibleText(std::string_view text) {
  // A tab (0x09) passes the first test as IA5 text and fails the second as a control character.
  return IsIA5Text(text) && std::ranges::none_of(text, IsAsciiControl);
}

}  // namespace velafon
