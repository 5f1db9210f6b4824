#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sip/message/quoted_string.h"

namespace velafon {

/// One url-parameter. Name and value keep their spelling; %-escapes are decoded only to compare.
class CURLParameter : public CSIPElement {
 public:
  int Parse(std::string_view& text);
  std::string Encode() const override;
  std::string EncodeEscaped() const override;

  bool HasName(std::string_view name) const;
  std::string GetKey() const;
  /// Token values are compared ignoring case.
  bool IsEqual(const CURLParameter& other) const;
  bool IsEqualExact(const CURLParameter& other) const;

  /// Takes a plain text, and escapes it.
  void SetTokenValue(std::string_view value);
  void SetQuotedValue(CQuotedString value);
  void SetQuotedValue(std::string_view text) { SetQuotedValue(CQuotedString(text)); }

  std::string m_strName;
  // At most one of the values is set.
  std::optional<CQuotedString> m_pQuotedValue;
  std::optional<std::string> m_pTokenValue;
};

/// The ";" parameters of a URL or a media range. Of two with one name the later counts.
class CURLParameters : public CSIPElement {
 public:
  /// With `trimBlanks`, blanks may stand around the semicolons.
  int Parse(std::string_view& text, bool trimBlanks);
  std::string Encode() const override;
  std::string EncodeEscaped() const override;

  bool IsEmpty() const { return m_params.empty(); }
  const CURLParameter* Find(std::string_view name) const;
  /// The position of the named parameter; the end of the list when there is none.
  std::vector<CURLParameter>::iterator FindNode(std::string_view name);
  /// Does nothing for the end of the list.
  void RemoveNode(std::vector<CURLParameter>::iterator position);
  /// Takes the named parameter out of the list.
  std::optional<CURLParameter> Detach(std::string_view name);

  /// Parameters that only one of the lists has are not compared.
  bool IsEqual(const CURLParameters& other) const;
  bool IsEqualExact(const CURLParameters& other) const;

  std::vector<CURLParameter> m_params;
};

}  // namespace velafon
