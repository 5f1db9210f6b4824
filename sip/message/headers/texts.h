/*
 * Four headers hold their value as one uninterpreted string. Parsing goes through AcceptAnyText,
 * which stores the whole value, and encoding goes through OnOneLine, which cleans a copy. The
 * member therefore keeps any CR or LF it was given, and code that writes it by another path has to
 * replace them itself.
 */
#pragma once

#include <string>
#include <string_view>

#include "sip/message/headers/header.h"
#include "sip/message/lexer.h"

namespace velafon {

/// The values of these headers are not tested against any grammar, and may be empty.
inline int AcceptAnyText(std::string& field, std::string_view value) {
  // Replaces what an earlier parse left. `value` is the function's own copy of the view, so the
  // caller's view is not advanced.
  field = value;
  return kParseOk;
}

/// Call-ID (RFC 3261, 20.8).
class CHeaderCallID final : public TypedHeader<HDR_CALL_ID> {
 public:
  CHeaderCallID() = default;
  explicit CHeaderCallID(std::string_view callId) : m_strCallID(callId) {}

  // A Call-ID of "a", CR, LF, "b" is written as "a", two spaces, "b".
  std::string Encode() const override { return OnOneLine(m_strCallID); }

  std::string m_strCallID;

 private:
  int ParseValue(std::string_view& value) override { return AcceptAnyText(m_strCallID, value); }
};

/// Organization (RFC 3261, 20.25).
class CHeaderOrganization final : public TypedHeader<HDR_ORGANIZATION> {
 public:
  std::string Encode() const override { return OnOneLine(m_strOrganization); }

  std::string m_strOrganization;

 private:
  int ParseValue(std::string_view& value) override {
    return AcceptAnyText(m_strOrganization, value);
  }
};

/// Subject (RFC 3261, 20.36).
class CHeaderSubject final : public TypedHeader<HDR_SUBJECT> {
 public:
  std::string Encode() const override { return OnOneLine(m_strSubject); }

  std::string m_strSubject;

 private:
  int ParseValue(std::string_view& value) override { return AcceptAnyText(m_strSubject, value); }
};

/// Timestamp (RFC 3261, 20.38).
class CHeaderTimestamp final : public TypedHeader<HDR_TIMESTAMP> {
 public:
  std::string Encode() const override { return OnOneLine(m_strTimestamp); }

  std::string m_strTimestamp;

 private:
  int ParseValue(std::string_view& value) override { return AcceptAnyText(m_strTimestamp, value); }
};

}  // namespace velafon
