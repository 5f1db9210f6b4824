/*
 * Reads, writes and compares the ";" parameters of a URL. Each parameter has no value, a token or
 * a quoted string, and the setters keep the last two exclusive. The list hands the text to one
 * parameter after another and then thins out repeated names. Lookup and comparison decode escapes
 * first, so differently spelled names still meet.
 */
#include "sip/message/url_parameters.h"

#include "platform/text.h"
#include "sip/message/element_list.h"
#include "sip/message/escape.h"
#include "sip/message/lexer.h"
#include "sip/message/named_items.h"

namespace velafon {
namespace {

constexpr uint32_t kParamChars = CC_TOKEN | CC_PARAMCHAR;

}  // namespace

int CURLParameter::Parse(std::string_view& text) {
  m_pQuotedValue.reset();
  m_pTokenValue.reset();
  m_strName = TakeWhile(text, kParamChars);
  if (m_strName.empty()) {
    return ParseFailure("Unrecognized url-parameter in:", text);
  }
  // No "=" means a parameter without a value, such as "lr". An "=" that is the last character is
  // not consumed: "lr=" gives the name "lr" and leaves "=" in the text.
  if (text.size() < 2 || !SkipChar(text, '=')) {
    return kParseOk;
  }
  if (text.starts_with('"')) {
    return ParseInto(m_pQuotedValue, text);
  }
  const std::string_view value = TakeWhile(text, kParamChars);
  // Reached for input like "a=;b", where something follows the "=" but no value starts there.
  if (value.empty()) {
    return SIP_PARSE_ERROR;
  }
  m_pTokenValue = value;
  return kParseOk;
}

std::string CURLParameter::Encode() const {
  if (m_pQuotedValue) {
    return m_strName + '=' + m_pQuotedValue->ToString();
  }
  return m_pTokenValue ? m_strName + '=' + *m_pTokenValue : m_strName;
}

std::string CURLParameter::EncodeEscaped() const {
  return EscapeURLDelimiters(m_pQuotedValue ? m_strName + "=\"" + m_pQuotedValue->GetText() + '"'
                                            : Encode());
}

bool CURLParameter::HasName(std::string_view name) const {
  // Names seldom hold an escape, and then need no unescaped copy.
  if (m_strName.find('%') == std::string::npos) {
    return EqualsNoCase(m_strName, name);
  }
  return EqualsNoCase(UnescapeToCompare(m_strName), name);
}

// Decoding has to come before lowering the case: "%4Cr" becomes "Lr" and then "lr", whereas the
// other order would end with a capital.
std::string CURLParameter::GetKey() const {
  return ToLower(UnescapeToCompare(m_strName));
}

bool CURLParameter::IsEqual(const CURLParameter& other) const {
  if (GetKey() != other.GetKey()) {
    return false;
  }
  if (m_pTokenValue && other.m_pTokenValue) {
    return EqualsNoCase(UnescapeToCompare(*m_pTokenValue), UnescapeToCompare(*other.m_pTokenValue));
  }
  // Reached unless both have tokens. A token never equals a quoted or missing value, and two
  // parameters without any value are equal.
  return !m_pTokenValue && !other.m_pTokenValue &&
         BothAbsentOrEqual(m_pQuotedValue, other.m_pQuotedValue);
}

// The second comparison adds the case: "UDP" and "udp" pass IsEqual but not this. Replacing absent
// tokens by "" cannot hide a difference, since IsEqual has already refused a token on one side
// only.
bool CURLParameter::IsEqualExact(const CURLParameter& other) const {
  return IsEqual(other) && UnescapeToCompare(m_pTokenValue.value_or("")) ==
                               UnescapeToCompare(other.m_pTokenValue.value_or(""));
}

void CURLParameter::SetTokenValue(std::string_view value) {
  m_pQuotedValue.reset();
  m_pTokenValue = EscapeURLComponent(value);
}

void CURLParameter::SetQuotedValue(CQuotedString value) {
  m_pTokenValue.reset();
  m_pQuotedValue = std::move(value);
}

int CURLParameters::Parse(std::string_view& text, bool trimBlanks) {
  int result = kParseOk;
  while (result == kParseOk && (trimBlanks ? SkipMark(text, ';') : SkipChar(text, ';'))) {
    result = ParseNextItem(m_params, text);
  }
  // Runs after a failure as well, so the list keeps no repeated names either way. From
  // ";a=1;b;a=2" the parameters b and a=2 remain.
  KeepLastOfEachName(m_params);
  return result;
}

std::string CURLParameters::Encode() const {
  return PrefixElements(m_params, ';', &CSIPElement::ToString);
}

std::string CURLParameters::EncodeEscaped() const {
  return PrefixElements(m_params, ';', &CSIPElement::ToEscapedString);
}

const CURLParameter* CURLParameters::Find(std::string_view name) const {
  return FindNamed(m_params, name);
}

std::vector<CURLParameter>::iterator CURLParameters::FindNode(std::string_view name) {
  return std::ranges::find_if(m_params, [name](const CURLParameter& p) { return p.HasName(name); });
}

void CURLParameters::RemoveNode(std::vector<CURLParameter>::iterator position) {
  // Erasing the end position is undefined behaviour, so a failed search must stop here.
  if (position != m_params.end()) {
    m_params.erase(position);
  }
}

std::optional<CURLParameter> CURLParameters::Detach(std::string_view name) {
  const auto position = FindNode(name);
  if (position == m_params.end()) {
    return std::nullopt;
  }
  // Moved out before the erase, which ends the life of the list's element and makes the position
  // invalid.
  CURLParameter parameter = std::move(*position);
  RemoveNode(position);
  return parameter;
}

bool CURLParameters::IsEqual(const CURLParameters& other) const {
  return NamesakesAreEqual(m_params, other.m_params, &CURLParameter::IsEqual);
}

bool CURLParameters::IsEqualExact(const CURLParameters& other) const {
  return NamesakesAreEqual(m_params, other.m_params, &CURLParameter::IsEqualExact);
}

}  // namespace velafon
