#pragma once

#include <string_view>

#include "asn1/values/open_type.h"

namespace velafon {

/// An OBJECT IDENTIFIER value. Its octets are the BER contents, except that the first two arcs
/// always share a single octet.
class ASN1ObjectIdentifier final : public ASN1OpenType {
 public:
  explicit ASN1ObjectIdentifier(ASN1TypePtr type) : ASN1OpenType(std::move(type)) {}
  explicit ASN1ObjectIdentifier(std::string_view dottedText);

  /// False, leaving the value empty, unless the text is two or more decimal numbers joined by dots.
  bool SetDottedText(std::string_view text);
  std::string GetDottedText() const;

  void Print(std::string& text, size_t indent, size_t step) const override;
  ASN1Status PerDecode(ASN1PerInputStream& stream) override;
  ASN1Status PerEncode(ASN1PerOutputStream& stream) const override;
  ASN1Status BerDecodeContents(ASN1BerInputStream& stream, const ASN1BerHeader& header) override;
  ASN1Status BerEncodeContents(ASN1BerOutputStream& stream,
                               const ASN1BerHeader& header) const override;
  int32_t BerContentsLength(bool definite) const override;

 private:
  /// Fails for a first subidentifier that does not fit in one octet.
  ASN1Status SetFromBerContents(ByteView contents);
};

}  // namespace velafon
