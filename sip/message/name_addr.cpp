#include "sip/message/name_addr.h"

#include <algorithm>

#include "sip/message/lexer.h"
#include "sip/message/text_conversion.h"

namespace velafon {
namespace {

// RFC 3261 wants quotes around a non-ASCII name, but not every peer writes them.
constexpr uint32_t kDisplayWordChars = CC_TOKEN | CC_NON_ASCII;

/// Takes the words at the front of `text`, and joins them with single blanks.
std::string TakeDisplayWords(std::string_view& text) {
  std::string words(TakeWhile(text, kDisplayWordChars));
  for (SkipBlanks(text); !text.empty() && HasCharClass(text.front(), kDisplayWordChars);
       SkipBlanks(text)) {
    words += ' ';
    words += TakeWhile(text, kDisplayWordChars);
  }
  return words;
}

}  // namespace

int CNameAddr::Parse(std::string_view& text) {
  m_pDisplayName.reset();
  m_pQuotedDisplayName.reset();
  SkipBlanks(text);
  const int result = ParseAnyForm(text);
  return result == kParseOk ? result : ParseFailure("(final): Unable to recognize:", text, result);
}

int CNameAddr::ParseAnyForm(std::string_view& text) {
  if (text.empty()) {
    return ParseFailure("Empty name-addr.", text);
  }
  if (text.starts_with('"')) {
    return ParseWithQuotedName(text);
  }
  std::string_view rest = text;
  const std::string words = TakeDisplayWords(rest);
  if (!rest.starts_with('<')) {
    return ParseBareURL(text);
  }
  const int result = ParseBracketedURL(rest);
  if (result == kParseOk) {
    text = rest;
    if (!words.empty()) {
      m_pDisplayName = ReceivedBytesToText(words);
    }
  }
  return result;
}

int CNameAddr::ParseWithQuotedName(std::string_view& text) {
  if (const int result = ParseInto(m_pQuotedDisplayName, text); result != kParseOk) {
    return ParseFailure("Error while Extracting quoted-string from:", text, result);
  }
  SkipBlanks(text);
  if (const int result = ParseBracketedURL(text); result != kParseOk) {
    m_pQuotedDisplayName.reset();
    return ParseFailure("Error while Extracting URL from quoted-string name-addr:", text, result);
  }
  return kParseOk;
}

int CNameAddr::ParseBracketedURL(std::string_view& text) {
  std::string_view rest = text;
  if (!SkipChar(rest, '<')) {
    return SIP_PARSE_ERROR;
  }
  const std::string_view url = TakeUntil(rest, " \t>");
  if (!SkipChar(rest, '>')) {
    return ParseFailure("SP or HT in URL in angle brackets:", text);
  }
  if (const int result = ParseWholeURL(url); result != kParseOk) {
    return ParseFailure("Unable to Parse URL:", url, result);
  }
  SkipBlanks(rest);
  text = rest;
  return kParseOk;
}

// Without brackets, the parameters belong to the header and not to the URL (RFC 3261, 20.10).
int CNameAddr::ParseBareURL(std::string_view& text) {
  std::string_view rest = text;
  const std::string_view url = TakeUntil(rest, " \t;,<>");
  SkipBlanks(rest);
  if (!rest.empty() && !rest.starts_with(';') && !rest.starts_with(',') && !rest.starts_with('(')) {
    return SIP_PARSE_ERROR;
  }
  const int result = ParseWholeURL(url);
  if (result == kParseOk) {
    text = rest;
  }
  return result;
}

int CNameAddr::ParseWholeURL(std::string_view url) {
  if (url.empty()) {
    return SIP_PARSE_ERROR;
  }
  const int result = m_url.ParsePrefix(url);
  return result == kParseOk && m_url.m_bSIP && !url.empty() ? SIP_PARSE_ERROR : result;
}

std::string CNameAddr::Encode() const {
  if (m_url.m_strText.empty()) {
    return {};
  }
  return EncodeDisplayName() + '<' + m_url.ToString() + '>';
}

std::string CNameAddr::EncodeDisplayName() const {
  if (!m_pDisplayName) {
    return m_pQuotedDisplayName ? m_pQuotedDisplayName->Encode() : std::string();
  }
  std::string words = OnOneLine(*m_pDisplayName);
  std::ranges::replace(words, '"', '\'');
  return words.find('<') == std::string::npos ? words : QuoteString(words);
}

bool CNameAddr::IsSameURL(std::string_view text) const {
  const auto url = ParseAs<CSIPURL>(text);
  return url && m_url.IsEqualWithTag(*url);
}

std::string CNameAddr::GetDisplayName() const {
  if (m_pDisplayName) {
    return *m_pDisplayName;
  }
  return m_pQuotedDisplayName ? m_pQuotedDisplayName->GetValue() : m_url.ToString();
}

int CTaggedNameAddr::ParseWithParams(std::string_view& text, bool extractTag) {
  m_strTag.clear();
  if (const int result = CNameAddr::Parse(text); result != kParseOk) {
    return ParseFailure("Unrecognized named-addr in tagged-named-addr:", text, result);
  }
  if (const int result = m_params.ParseIfPresent(text); result != kParseOk) {
    return ParseFailure("Unrecognized parameters in tagged-name-addr:", text, result);
  }
  if (const CGenericParam* tag = extractTag ? m_params.Find("tag") : nullptr) {
    m_strTag = tag->GetValueText();
    m_params.Remove("tag");
  }
  return kParseOk;
}

std::string CTaggedNameAddr::Encode() const {
  return CNameAddr::Encode() + m_params.ToString() + EncodeFieldParameter("tag", m_strTag);
}

bool CTaggedNameAddr::IsEqualWithParams(const CTaggedNameAddr& other) const {
  return Equals(other) && m_params.Equals(other.m_params) &&
         (!HasTag() || !other.HasTag() || m_strTag == other.m_strTag);
}

}  // namespace velafon
