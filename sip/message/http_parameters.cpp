/*
 * Reads and writes name=value parameters whose value is a token or a quoted string. Both list
 * classes share the loop in ParseSeparated and differ in their separator and in how they write it:
 * CHttpParameters puts ';' before each item, CAuthParameters puts ',' between items. The text
 * forms come in pairs, plain and escaped, chosen by a member function pointer.
 */
#include "sip/message/http_parameters.h"

#include "platform/text.h"
#include "sip/message/element_list.h"
#include "sip/message/escape.h"
#include "sip/message/lexer.h"
#include "sip/message/named_items.h"

namespace velafon {

int CParameter::Parse(std::string_view& text) {
  *this = CParameter();
  // Reading goes on in a copy, and `text` moves only once the whole pair is accepted.
  std::string_view rest = text;
  const auto name = ExtractToken(rest);
  if (!name) {
    return ParseFailure("Unrecognized parameter [H3.6] in: ", text);
  }
  // A value needs at least "=" and one character, so "a=" already fails here.
  if (rest.size() < 2) {
    return ParseFailure("parameter [H3.6] without value: ", text);
  }
  // RFC 3261, 25.1: EQUAL is SWS "=" SWS.
  if (!SkipMark(rest, '=')) {
    return ParseFailure("parameter [H3.6] with unrecognized value: ", text);
  }
  // ExtractToken removes nothing when it finds no token, so the quoted string is tried from the
  // same place.
  if (const auto token = ExtractToken(rest)) {
    m_pTokenValue = *token;
  } else if (!rest.starts_with('"') || ParseInto(m_pQuotedValue, rest) != kParseOk) {
    return SIP_PARSE_ERROR;
  }
  m_strName = *name;
  text = rest;
  return kParseOk;
}

std::string CParameter::Encode() const {
  if (m_pQuotedValue) {
    return m_strName + '=' + m_pQuotedValue->Encode();
  }
  // Without a value nothing is written, not even the name.
  return m_pTokenValue ? m_strName + '=' + *m_pTokenValue : std::string();
}

std::string CParameter::EncodeEscaped() const {
  if (m_pQuotedValue) {
    return EscapeString(m_strName) + '=' + m_pQuotedValue->EncodeEscaped();
  }
  return m_pTokenValue ? EscapeString(m_strName) + '=' + EscapeString(*m_pTokenValue)
                       : std::string();
}

bool CParameter::HasName(std::string_view name) const {
  return EqualsNoCase(m_strName, name);
}

std::string CParameter::GetValue() const {
  return m_pQuotedValue ? m_pQuotedValue->GetValue() : m_pTokenValue.value_or("");
}

int CHttpParameters::ParseSeparated(std::string_view& text, char separator,
                                    std::string_view badItemMessage,
                                    std::string_view noItemMessage) {
  m_params.clear();
  SkipBlanks(text);
  while (!text.empty()) {
    if (ParseNextItem(m_params, text) != kParseOk) {
      return ParseFailure(badItemMessage, text);
    }
    // A missing separator ends the list without an error, and the rest is left to the caller:
    // "a=1;b=2 x" gives two parameters and leaves "x", because SkipMark drops the blank in any
    // case.
    if (!SkipMark(text, separator)) {
      break;
    }
    // A separator must be followed by another item, so "a=1;" is refused.
    if (text.empty()) {
      return ParseFailure(noItemMessage, text);
    }
  }
  return kParseOk;
}

int CHttpParameters::Parse(std::string_view& text) {
  return ParseSeparated(text, ';', "http-parameters: cannot recognise http-parameter: ",
                        "http-parameters: semicolon but nothing follows.");
}

std::string CHttpParameters::Encode() const {
  return PrefixElements(m_params, ';', &CSIPElement::ToString);
}

std::string CHttpParameters::EncodeEscaped() const {
  return PrefixElements(m_params, ';', &CSIPElement::ToEscapedString);
}

const CParameter* CHttpParameters::Find(std::string_view name) const {
  return FindNamed(m_params, name);
}

int CAuthParameters::Parse(std::string_view& text) {
  return ParseSeparated(text, ',', "auth-parameters: cannot recognise auth-parameter: ",
                        "auth-parameters: comma but nothing follows.");
}

std::string CAuthParameters::Encode() const {
  return JoinElements(m_params, ',', &CSIPElement::ToString);
}

std::string CAuthParameters::EncodeEscaped() const {
  return JoinElements(m_params, ',', &CSIPElement::ToEscapedString);
}

}  // namespace velafon
