#pragma once

#include <string>
#include <string_view>

#include "asn1/values/value.h"

namespace velafon {

/// The base of OCTET STRING and the character strings: one 32-bit code for each character.
class ASN1KnownMultiplierCharacterString : public ASN1TypeBase2 {
 public:
  static constexpr size_t kMaxAppendedCodes = 0x100000;

  std::u32string_view GetChars() const { return codes_; }
  size_t GetCount() const { return codes_.size(); }
  /// UTF-8 in which codes below 32 and above 255 show as ".".
  std::string GetText() const { return CodesToText(codes_); }
  /// The same of any codes.
  static std::string CodesToText(std::u32string_view codes);
  /// The same of the codes of an OCTET STRING, one for each octet.
  static std::string OctetsToText(ByteView octets);
  /// The low octet of every code.
  Bytes GetOctets() const;

  void SetChars(std::u32string_view codes) { codes_ = codes; }
  /// One code for each octet.
  void SetOctets(ByteView octets) { codes_.assign(octets.begin(), octets.end()); }
  /// One code for each octet.
  void SetTextA(std::string_view text);
  /// One code for each UTF-16 unit.
  void SetTextW(std::u16string_view text) { codes_.assign(text.begin(), text.end()); }
  /// One code for each UTF-16 unit of the UTF-8 text.
  void SetText(std::string_view text);
  /// False, changing nothing, when the string would grow beyond `kMaxAppendedCodes`.
  bool AppendChars(std::u32string_view codes);

  /// Orders by length first; negative, zero or positive.
  int Compare(const ASN1KnownMultiplierCharacterString& other) const;

  void SetSizeConstraint(uint32_t lower, uint32_t upper, bool extensible);
  /// Also empties the value and sets the bits per character, to 0 when the alphabet is removed.
  void SetPermittedAlphabet(std::optional<std::string_view> alphabet);
  void SetBitsPerChar(unsigned bits) { bitsPerChar_ = bits; }
  std::string GetSizeText() const { return GetType().GetSizeText(); }

  void Reset() override { codes_.clear(); }
  bool IsValid() const override;
  void Assign(const ASN1TypeBase2& other) override;
  void Print(std::string& text, size_t indent, size_t step) const override;
  ASN1Status PerDecode(ASN1PerInputStream& stream) override;
  ASN1Status PerEncode(ASN1PerOutputStream& stream) const override;
  ASN1Status BerDecodeContents(ASN1BerInputStream& stream, const ASN1BerHeader& header) override;
  ASN1Status BerEncodeContents(ASN1BerOutputStream& stream,
                               const ASN1BerHeader& header) const override;
  int32_t BerContentsLength(bool definite) const override;

 protected:
  explicit ASN1KnownMultiplierCharacterString(ASN1TypePtr type);

  void SetType(ASN1TypePtr type) override;

 private:
  template <typename Codes>
  static std::string ToText(Codes codes);
  /// How a character is written: as its index when there is an alphabet, else as its code.
  struct Form {
    unsigned bitsPerChar;
    std::u32string_view alphabet;
  };

  std::u32string_view GetAlphabet() const;
  Form GetPerForm() const;
  unsigned GetOctetsPerUnit() const;
  ASN1Status ReadChars(ASN1BitInputStream& stream, const Form& form, size_t count);
  static ASN1Status WriteChars(ASN1BitOutputStream& stream, const Form& form,
                               std::u32string_view codes);

  unsigned bitsPerChar_;
  std::u32string codes_;
};

}  // namespace velafon
