#pragma once

#include <string>
#include <string_view>

#include "sip/message/headers/header.h"
#include "sip/message/lexer.h"

namespace velafon {

/// A header whose value is any text at all, kept in the field that `Header::Text` names.
template <class Header, ESIPHeaderType Type>
class TextHeader : public TypedHeader<Header, Type> {
 public:
  std::string Encode() const final {
    return OnOneLine(static_cast<const Header&>(*this).*Header::Text());
  }

 private:
  int ParseValue(std::string_view& value) final {
    static_cast<Header&>(*this).*Header::Text() = value;
    return kParseOk;
  }
};

class CHeaderCallID final : public TextHeader<CHeaderCallID, HDR_CALL_ID> {
 public:
  CHeaderCallID() = default;
  explicit CHeaderCallID(std::string_view callId) : m_strCallID(callId) {}
  static constexpr auto Text() { return &CHeaderCallID::m_strCallID; }

  std::string m_strCallID;
};

class CHeaderOrganization final : public TextHeader<CHeaderOrganization, HDR_ORGANIZATION> {
 public:
  static constexpr auto Text() { return &CHeaderOrganization::m_strOrganization; }

  std::string m_strOrganization;
};

class CHeaderSubject final : public TextHeader<CHeaderSubject, HDR_SUBJECT> {
 public:
  static constexpr auto Text() { return &CHeaderSubject::m_strSubject; }

  std::string m_strSubject;
};

class CHeaderTimestamp final : public TextHeader<CHeaderTimestamp, HDR_TIMESTAMP> {
 public:
  static constexpr auto Text() { return &CHeaderTimestamp::m_strTimestamp; }

  std::string m_strTimestamp;
};

}  // namespace velafon
