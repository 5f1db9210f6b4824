#pragma once

#include <string>
#include <string_view>

#include "sip/message/sip_version.h"

namespace velafon {

/// The first line of a response (RFC 3261, 7.2), without its line end.
class CStatusLine : public CSIPElement {
 public:
  CStatusLine() = default;
  CStatusLine(std::string_view code, std::string_view reason)
      : m_strCode(code), m_strReason(reason) {}
  /// A line that is written verbatim, and has no code.
  explicit CStatusLine(std::string_view line) { SetRaw(line); }

  int Parse(std::string_view& line);
  std::string Encode() const override;
  std::string EncodeEscaped() const override { return Encode(); }

  /// The three digits, or "999", which is in no class, when the line has none.
  std::string GetCode() const;

  bool Is1xx() const { return GetCode().starts_with('1'); }
  bool Is2xx() const { return GetCode().starts_with('2'); }
  bool Is3xx() const { return GetCode().starts_with('3'); }
  bool Is4xx() const { return GetCode().starts_with('4'); }
  bool Is5xx() const { return GetCode().starts_with('5'); }
  bool Is6xx() const { return GetCode().starts_with('6'); }
  bool Is401() const { return GetCode() == "401"; }
  bool Is407() const { return GetCode() == "407"; }

  CSIPVersion m_version;
  std::string m_strCode;
  std::string m_strReason;
};

}  // namespace velafon
