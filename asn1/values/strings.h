#pragma once

#include "asn1/values/character_string.h"

namespace velafon {

/// An OCTET STRING value.
class ASN1OctetString final : public ASN1KnownMultiplierCharacterString {
 public:
  explicit ASN1OctetString(ASN1TypePtr type)
      : ASN1KnownMultiplierCharacterString(std::move(type)) {}
  explicit ASN1OctetString(ByteView octets);
  ASN1OctetString(uint32_t minSize, uint32_t maxSize, ByteView octets);

  bool Append(const ASN1KnownMultiplierCharacterString& other) {
    return AppendChars(other.GetChars());
  }

  void Print(std::string& text, size_t indent, size_t step) const override;
};

/// A character string value of one kind. The constructors take one code from each octet of text.
template <ASN1Kind Kind>
class ASN1CharacterString final : public ASN1KnownMultiplierCharacterString {
 public:
  explicit ASN1CharacterString(ASN1TypePtr type)
      : ASN1KnownMultiplierCharacterString(std::move(type)) {}

  explicit ASN1CharacterString(std::string_view text)
      : ASN1CharacterString(ASN1TypeInfo::Make(Kind)) {
    SetTextA(text);
  }

  ASN1CharacterString(uint32_t lower, uint32_t upper, std::string_view text)
      : ASN1CharacterString(text) {
    SetSizeConstraint(lower, upper, false);
  }

  /// An alphabet too large to save any bits is not recorded.
  ASN1CharacterString(std::string_view alphabet,
                      std::string_view text) requires(Kind == ASN1Kind::kIA5String)
      : ASN1CharacterString(ASN1TypeInfo::Make(Kind)) {
    if (alphabet.size() <= kLargestUsefulAlphabet) {
      SetPermittedAlphabet(alphabet);
    }
    SetTextA(text);
  }

  ASN1CharacterString(std::string_view alphabet, uint32_t lower, uint32_t upper,
                      std::string_view text) requires(Kind == ASN1Kind::kIA5String)
      : ASN1CharacterString(alphabet, text) {
    SetSizeConstraint(lower, upper, false);
  }

 private:
  static constexpr size_t kLargestUsefulAlphabet = 16;
};

using ASN1BMPString = ASN1CharacterString<ASN1Kind::kBMPString>;
using ASN1PrintableString = ASN1CharacterString<ASN1Kind::kPrintableString>;
using ASN1GeneralString = ASN1CharacterString<ASN1Kind::kGeneralString>;
using ASN1IA5String = ASN1CharacterString<ASN1Kind::kIA5String>;
using ASN1NumericString = ASN1CharacterString<ASN1Kind::kNumericString>;
using ASN1VisibleString = ASN1CharacterString<ASN1Kind::kVisibleString>;

// Whether 8-bit text keeps to the characters of the string type (X.680 clause 37).
bool IsPrintableText(std::string_view text);
bool IsIA5Text(std::string_view text);
bool IsNumericText(std::string_view text);
bool IsVisibleText(std::string_view text);

}  // namespace velafon
