/*
 * Reads the headers of a URL, as in "?subject=a&priority=b", into a list of decoded pairs.
 * Decoding happens on reading and escaping on writing, so between the two the fields hold plain
 * text. The list parser removes the "&" at which each pair stops.
 */
#include "sip/message/url_headers.h"

#include "platform/text.h"
#include "sip/message/element_list.h"
#include "sip/message/escape.h"
#include "sip/message/lexer.h"
#include "sip/message/named_items.h"

namespace velafon {

int CURLHeader::Parse(std::string_view& text) {
  const auto name = SplitAtDelimiter(text, "=");
  if (!name) {
    return SIP_PARSE_ERROR;
  }
  if (!SkipChar(text, '=')) {
    return ParseFailure("Unrecognized url-header( no = ):", *name);
  }
  m_strName = UnescapeString(*name);
  // The value is cut out first and decoded afterwards. An escaped "%26" thus becomes part of the
  // value and does not end it.
  m_strValue = UnescapeString(TakeUntil(text, "&"));
  return kParseOk;
}

std::string CURLHeader::EncodeEscaped() const {
  return EscapeURLComponent(m_strName) + '=' + EscapeURLComponent(m_strValue);
}

bool CURLHeader::HasName(std::string_view name) const {
  return EqualsNoCase(m_strName, name);
}

// In lower case, so that names which HasName treats as the same have one key.
std::string CURLHeader::GetKey() const {
  return ToLower(m_strName);
}

// Names match in any case, values only exactly.
bool CURLHeader::Equals(const CURLHeader& other) const {
  return HasName(other.m_strName) && m_strValue == other.m_strValue;
}

int CURLHeaders::Parse(std::string_view& text) {
  if (!SkipChar(text, '?')) {
    return SIP_PARSE_ERROR;
  }
  while (!text.empty()) {
    if (const int result = ParseNextItem(m_headers, text); result != kParseOk) {
      return result;
    }
    // The last pair has no "&" behind it, so a missing one is no error; one at the very end is
    // accepted too.
    SkipChar(text, '&');
  }
  return kParseOk;
}

std::string CURLHeaders::Encode() const {
  return JoinElements(m_headers, '&', &CSIPElement::ToString);
}

std::string CURLHeaders::EncodeEscaped() const {
  return JoinElements(m_headers, '&', &CSIPElement::ToEscapedString);
}

const CURLHeader* CURLHeaders::Find(std::string_view name) const {
  return FindNamed(m_headers, name);
}

std::vector<CURLHeader>::iterator CURLHeaders::FindNode(std::string_view name) {
  return std::ranges::find_if(m_headers, [name](const CURLHeader& h) { return h.HasName(name); });
}

bool CURLHeaders::Equals(const CURLHeaders& other) const {
  return NamesakesAreEqual(m_headers, other.m_headers, &CURLHeader::Equals);
}

}  // namespace velafon
