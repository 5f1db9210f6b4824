#include "sip/message/headers/retry_after.h"

#include "sip/message/lexer.h"

namespace velafon {

int CHeaderRetryAfter::ParseValue(std::string_view& value) {
  if (value.empty()) {
    return FailEmpty();
  }
  if (const auto seconds = ParseUnsigned(value)) {
    m_nKind = ERetryAfterKind::kSeconds;
    m_nSeconds = *seconds;
    return ParseAfterSeconds(value);
  }
  if (m_date.Parse(value) != kParseOk) {
    return ParseFailure("Invalid SIP-Date in Retry-After:", value);
  }
  m_nKind = ERetryAfterKind::kDate;
  return kParseOk;
}

int CHeaderRetryAfter::ParseAfterSeconds(std::string_view& value) {
  SkipBlanks(value);
  if (value.starts_with('(')) {
    if (m_comment.Parse(value) != kParseOk) {
      return ParseFailure("Invalid comment in Retry-After:", value);
    }
    SkipBlanks(value);
    return kParseOk;
  }
  if (m_params.ParseIfPresent(value, /*hostValues=*/false) != kParseOk) {
    return ParseFailure("Invalid parameters in Retry-After:", value);
  }
  TakeDuration();
  return kParseOk;
}

void CHeaderRetryAfter::TakeDuration() {
  const CGenericParam* parameter = m_params.Find("duration");
  const auto duration = LeadingUnsigned(parameter != nullptr ? parameter->GetValueText() : "");
  m_bDuration = duration.has_value();
  if (duration) {
    m_nDuration = *duration;
    m_params.Remove("duration");
  } else if (parameter != nullptr) {
    LogParserNotice("Duration parameter not understood, ignoring:", parameter->GetValueText());
  }
}

std::string CHeaderRetryAfter::Encode() const {
  if (m_nKind == ERetryAfterKind::kNone) {
    return {};
  }
  std::string text =
      m_nKind == ERetryAfterKind::kDate ? m_date.ToString() : std::to_string(m_nSeconds);
  if (m_bDuration) {
    text += ";duration=" + std::to_string(m_nDuration);
  }
  return text + m_params.ToString();
}

}  // namespace velafon
