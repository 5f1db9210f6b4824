#pragma once

#include <string>
#include <string_view>

#include "sip/message/element.h"

namespace velafon {

/// A quoted-string (RFC 3261, 25.1), kept both as it was written and decoded.
class CQuotedString : public CSIPElement {
 public:
  CQuotedString() = default;
  explicit CQuotedString(std::string_view text) { SetText(text); }

  /// Takes what stands between the quotes, quoted-pairs included.
  void SetText(std::string_view text);
  const std::string& GetText() const { return text_; }
  const std::string& GetValue() const { return value_; }

  int Parse(std::string_view& text);
  std::string Encode() const override;
  std::string EncodeEscaped() const override;
  bool Equals(const CQuotedString& other) const { return value_ == other.value_; }

 private:
  void Decode();

  std::string text_;
  std::string value_;
};

/// `value` as a quoted-string. A line break, which no quoted-pair can hold, becomes a blank.
std::string QuoteString(std::string_view value);

/// `value` as it stands if it is a token, else as a quoted-string.
std::string TokenOrQuotedString(std::string_view value);

}  // namespace velafon
