#include "sip/message/media_type.h"

#include "platform/text.h"
#include "sip/message/escape.h"
#include "sip/message/lexer.h"

namespace velafon {
namespace {

std::string JoinMediaType(const std::string& type, const std::string& subtype,
                          std::string_view parameters) {
  return type.empty() || subtype.empty() ? std::string()
                                         : (type + '/' + subtype).append(parameters);
}

}  // namespace

bool MediaTypeName::IsApplicationSDP() const {
  return EqualsNoCase(m_strType, "application") && EqualsNoCase(m_strSubtype, "sdp");
}

int MediaTypeName::ParseName(std::string_view& text, std::string_view rule) {
  m_strType = TakeWhile(text, CC_TOKEN);
  if (m_strType.empty()) {
    return ParseFailure(std::string(rule) + ": type unrecognized: ", text);
  }
  m_strSubtype = text.size() > 1 && SkipChar(text, '/') ? TakeWhile(text, CC_TOKEN) : "";
  if (m_strSubtype.empty()) {
    return ParseFailure(std::string(rule) + ": type w/o subtype: ", text);
  }
  return kParseOk;
}

std::string MediaTypeName::EncodeWith(std::string_view parameters) const {
  return JoinMediaType(m_strType, m_strSubtype, parameters);
}

std::string MediaTypeName::EncodeEscapedWith(std::string_view parameters) const {
  return JoinMediaType(EscapeString(m_strType), EscapeString(m_strSubtype), parameters);
}

int CMediaType::Parse(std::string_view& text) {
  m_params.m_params.clear();
  if (const int result = ParseName(text, "media-type"); result != kParseOk) {
    return result;
  }
  if (!SkipMark(text, ';')) {
    return kParseOk;
  }
  return text.empty() ? ParseFailure("media-type: semicolon w/o parameters: ", text)
                      : m_params.Parse(text);
}

}  // namespace velafon
