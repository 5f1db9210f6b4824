#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sip/message/host.h"
#include "sip/message/quoted_string.h"

namespace velafon {

/// A generic-param (RFC 3261, 25.1): a name, and optionally a token, host or quoted value.
class CGenericParam : public CSIPElement {
 public:
  /// With `hostValues`, a dotted token that is a host as a whole becomes a host value, and an IPv6
  /// address is read as a token.
  int Parse(std::string_view& text, bool hostValues);
  std::string Encode() const override;
  std::string EncodeEscaped() const override;

  bool HasName(std::string_view name) const;
  std::string GetKey() const;
  bool Equals(const CGenericParam& other) const;

  bool HasValue() const { return m_pTokenValue || m_pHostValue || m_pQuotedValue; }
  /// The value without quotes; empty when there is none.
  std::string_view GetValueText() const;

  std::string m_strName;
  // At most one of the values is set.
  std::optional<CQuotedString> m_pQuotedValue;
  std::optional<std::string> m_pTokenValue;
  std::optional<CHost> m_pHostValue;

 private:
  int ParseToken(std::string_view& text, bool hostValues);
};

/// The ";" parameters of a header value. Of two with one name the later counts.
class CGenericParameters : public CSIPElement {
 public:
  /// The text must begin with a semicolon.
  int Parse(std::string_view& text, bool hostValues = true);
  /// Skips blanks, and reads parameters if any follow.
  int ParseIfPresent(std::string_view& text, bool hostValues = true);
  std::string Encode() const override;
  std::string EncodeEscaped() const override;

  bool IsEmpty() const { return m_params.empty(); }
  const CGenericParam* Find(std::string_view name) const;
  void Remove(std::string_view name);
  /// Parameters that only one of the lists has are not compared.
  bool Equals(const CGenericParameters& other) const;

  std::vector<CGenericParam> m_params;
};

/// Writes a parameter that is kept in a field: ";name=value", or nothing for an empty value. The
/// value is quoted when it could not be read back otherwise.
std::string EncodeFieldParameter(std::string_view name, std::string_view value);

}  // namespace velafon
