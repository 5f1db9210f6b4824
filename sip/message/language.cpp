/*
 * Reads and writes language tags such as "en-US" and ranges such as "*;q=0.5". ParseTags serves
 * both, and its rule decides whether "*" may stand as the primary tag and which message a failure
 * gives. CLanguage then reads its preference from the text that ParseTags leaves.
 */
#include "sip/message/language.h"

#include "sip/message/lexer.h"
#include "sip/message/tokens.h"

namespace velafon {
namespace {

constexpr size_t kMaxTagLength = 8;

bool IsTag(std::string_view tag) {
  return tag.size() <= kMaxTagLength && IsAllLetters(tag);
}

}  // namespace

int CLanguageTag::Parse(std::string_view& text) {
  return ParseTags(text, Rule::kTag);
}

int CLanguageTag::ParseTags(std::string_view& text, Rule rule) {
  const bool isRange = rule == Rule::kRange;
  m_strSubtag.clear();
  // The delimiter itself stays in the text, so the '-' can be tested below, and in "en;q=0.5" the
  // ";q=0.5" is left for CLanguage.
  const auto primary = SplitAtDelimiter(text, "- \t;,=");
  if (!primary || !(IsTag(*primary) || (isRange && *primary == TOK_STAR))) {
    return ParseFailure(
        isRange ? "Unrecognized language-range in:" : "Unrecognized language-tag in:", text);
  }
  m_strPrimaryTag = *primary;
  if (!SkipChar(text, '-')) {
    return kParseOk;
  }
  // A hyphen is a token character, so "en-a-b" yields "a-b" here, which IsTag refuses.
  const auto subtag = ExtractToken(text);
  if (!subtag || !IsTag(*subtag)) {
    return ParseFailure(isRange ? "Unrecognized subtag in language-range in:"
                                : "Unrecognized subtag in language-tag in:",
                        text);
  }
  m_strSubtag = *subtag;
  return kParseOk;
}

std::string CLanguageTag::Encode() const {
  return m_strSubtag.empty() ? m_strPrimaryTag : m_strPrimaryTag + '-' + m_strSubtag;
}

bool CLanguageTag::Equals(const CLanguageTag& other) const {
  return m_strPrimaryTag == other.m_strPrimaryTag && m_strSubtag == other.m_strSubtag;
}

int CLanguage::Parse(std::string_view& text) {
  // Reset first, so that a reused entry does not keep an old preference.
  m_q = CQValue();
  const int result = ParseTags(text, Rule::kRange);
  return result == kParseOk ? m_q.ParseAsParameter(text) : result;
}

}  // namespace velafon
