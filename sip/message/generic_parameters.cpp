/*
 * Reads and writes the parameters behind a header value. The list takes a semicolon and hands the
 * text to CGenericParam::Parse until none follows or one fails; that stores the value as quoted,
 * host or token, and ParseToken makes the choice between the last two. Fields that were moved out
 * of a list are written by EncodeFieldParameter in the same form.
 */
#include "sip/message/generic_parameters.h"

#include "platform/text.h"
#include "sip/message/element_list.h"
#include "sip/message/escape.h"
#include "sip/message/lexer.h"
#include "sip/message/named_items.h"

namespace velafon {
namespace {

// With the IPv6 marks "[", "]" and ":", a value such as [2001:db8::1] is read as one piece.
constexpr uint32_t kHostValueChars = CC_TOKEN | CC_IPV6_MARK;

}  // namespace

int CGenericParam::Parse(std::string_view& text, bool hostValues) {
  m_pQuotedValue.reset();
  m_pTokenValue.reset();
  m_pHostValue.reset();
  m_strName = TakeWhile(text, CC_TOKEN);
  if (m_strName.empty()) {
    return ParseFailure("Unrecognized generic-param in:", text);
  }
  SkipBlanks(text);
  // A lone "=" at the end of the text is left there, and the parameter counts as having no value.
  if (text.size() < 2 || !SkipMark(text, '=')) {
    return kParseOk;
  }
  return text.starts_with('"') ? ParseInto(m_pQuotedValue, text) : ParseToken(text, hostValues);
}

int CGenericParam::ParseToken(std::string_view& text, bool hostValues) {
  const std::string_view token = TakeWhile(text, hostValues ? kHostValueChars : CC_TOKEN);
  if (token.empty()) {
    return SIP_PARSE_ERROR;
  }
  // A value such as a branch may hold "_", which would make it an opaque host.
  const bool mayBeHost = hostValues && token.find('.') != std::string_view::npos;
  // A host that fails or is opaque is thrown away again, so that the value is held once, as a
  // token.
  if (!mayBeHost || m_pHostValue.emplace().ParseWhole(token) != kParseOk ||
      m_pHostValue->IsOpaque()) {
    m_pHostValue.reset();
    m_pTokenValue = token;
  }
  return kParseOk;
}

std::string CGenericParam::Encode() const {
  if (m_pQuotedValue) {
    return m_strName + '=' + m_pQuotedValue->Encode();
  }
  return HasValue() ? (m_strName + '=').append(GetValueText()) : m_strName;
}

std::string CGenericParam::EncodeEscaped() const {
  const std::string name = EscapeString(m_strName);
  if (m_pQuotedValue) {
    return name + '=' + m_pQuotedValue->EncodeEscaped();
  }
  return HasValue() ? name + '=' + EscapeString(GetValueText()) : name;
}

bool CGenericParam::HasName(std::string_view name) const {
  return EqualsNoCase(m_strName, name);
}

std::string CGenericParam::GetKey() const {
  return ToLower(m_strName);
}

// The kind of value counts too: a token and a quoted string with the same text are unequal.
bool CGenericParam::Equals(const CGenericParam& other) const {
  return HasName(other.m_strName) && BothAbsentOrEqual(m_pQuotedValue, other.m_pQuotedValue) &&
         BothAbsentOrEqual(m_pHostValue, other.m_pHostValue) &&
         EqualsNoCase(m_pTokenValue.value_or(""), other.m_pTokenValue.value_or(""));
}

// The view refers to the parameter's own value, so copy it before the parameter is removed.
std::string_view CGenericParam::GetValueText() const {
  if (m_pTokenValue) {
    return *m_pTokenValue;
  }
  if (m_pHostValue) {
    return m_pHostValue->GetText();
  }
  return m_pQuotedValue ? m_pQuotedValue->GetValue() : std::string_view();
}

int CGenericParameters::Parse(std::string_view& text, bool hostValues) {
  if (!text.starts_with(';')) {
    return ParseFailure("No first semicolon in generic-parameters:", text);
  }
  return ParseIfPresent(text, hostValues);
}

int CGenericParameters::ParseIfPresent(std::string_view& text, bool hostValues) {
  m_params.clear();
  int result = kParseOk;
  while (result == kParseOk && SkipMark(text, ';')) {
    result = ParseNextItem(m_params, text, hostValues);
  }
  // This runs after a failure too, so the parameters read before it also hold one entry per name.
  KeepLastOfEachName(m_params);
  return result;
}

std::string CGenericParameters::Encode() const {
  return PrefixElements(m_params, ';', &CSIPElement::ToString);
}

std::string CGenericParameters::EncodeEscaped() const {
  return PrefixElements(m_params, ';', &CSIPElement::ToEscapedString);
}

const CGenericParam* CGenericParameters::Find(std::string_view name) const {
  return FindNamed(m_params, name);
}

void CGenericParameters::Remove(std::string_view name) {
  RemoveNamed(m_params, name);
}

bool CGenericParameters::Equals(const CGenericParameters& other) const {
  return NamesakesAreEqual(m_params, other.m_params, &CGenericParam::Equals);
}

std::string EncodeFieldParameter(std::string_view name, std::string_view value) {
  if (value.empty()) {
    return {};
  }
  // 3600 is written bare, while a date has blanks and a comma and is quoted, which CContactItem
  // needs to tell the two apart.
  return ';' + std::string(name) + '=' +
         (IsAllOfClass(value, kHostValueChars) ? std::string(value) : QuoteString(value));
}

}  // namespace velafon
