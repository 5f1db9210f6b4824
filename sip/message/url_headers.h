#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sip/message/element.h"

namespace velafon {

/// One name=value pair behind the "?" of a SIP URL, kept with its %-escapes decoded.
class CURLHeader : public CSIPElement {
 public:
  int Parse(std::string_view& text);
  /// The decoded form; it may hold any character, and must not go into a message.
  std::string Encode() const override { return m_strName + '=' + m_strValue; }
  std::string EncodeEscaped() const override;

  bool HasName(std::string_view name) const;
  std::string GetKey() const;
  bool Equals(const CURLHeader& other) const;

  std::string m_strName;
  std::string m_strValue;
};

/// The headers part of a SIP URL (RFC 3261, 19.1.1). It reads the "?", but does not write it.
class CURLHeaders : public CSIPElement {
 public:
  int Parse(std::string_view& text);
  std::string Encode() const override;
  std::string EncodeEscaped() const override;

  const CURLHeader* Find(std::string_view name) const;
  /// The position of the named header; the end of the list when there is none.
  std::vector<CURLHeader>::iterator FindNode(std::string_view name);
  /// Headers that only one of the lists has are not compared.
  bool Equals(const CURLHeaders& other) const;

  std::vector<CURLHeader> m_headers;
};

}  // namespace velafon
