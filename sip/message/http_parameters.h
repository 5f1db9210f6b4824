#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sip/message/quoted_string.h"

namespace velafon {

/// An attribute=value pair as HTTP has it (RFC 2616, 3.6): always with a value, and no blanks.
class CParameter : public CSIPElement {
 public:
  /// A failure leaves the parameter empty and the text unchanged.
  int Parse(std::string_view& text);
  std::string Encode() const override;
  std::string EncodeEscaped() const override;

  bool HasName(std::string_view name) const;
  /// The value without quotes; empty when there is none.
  std::string GetValue() const;

  std::string m_strName;
  // At most one of the values is set.
  std::optional<CQuotedString> m_pQuotedValue;
  std::optional<std::string> m_pTokenValue;
};

/// The parameters of a media type. They are read from behind the first ";", and written with it.
class CHttpParameters : public CSIPElement {
 public:
  /// A failure keeps the parameters that came before it.
  virtual int Parse(std::string_view& text);
  std::string Encode() const override;
  std::string EncodeEscaped() const override;

  /// The first parameter of that name, ignoring case.
  const CParameter* Find(std::string_view name) const;

  std::vector<CParameter> m_params;

 protected:
  int ParseSeparated(std::string_view& text, char separator, std::string_view badItemMessage,
                     std::string_view noItemMessage);
};

/// The comma-separated parameters behind the scheme of a challenge (RFC 2617, 1.2).
class CAuthParameters : public CHttpParameters {
 public:
  int Parse(std::string_view& text) override;
  std::string Encode() const override;
  std::string EncodeEscaped() const override;
};

}  // namespace velafon
