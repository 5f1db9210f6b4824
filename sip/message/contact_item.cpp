/*
 * Reads one Contact entry in a fixed order: the name-addr with its parameters, then an optional
 * comment. Parsing first collects the parameters in the name-addr, then TakeParameters moves the
 * understood ones into typed fields. Encode writes those fields behind the remaining parameters,
 * so their order may differ from the message.
 */
#include "sip/message/contact_item.h"

#include "sip/message/lexer.h"
#include "sip/message/tokens.h"

namespace velafon {

int CContactItem::Parse(std::string_view& text) {
  *this = CContactItem();
  if (const int result = m_nameAddr.Parse(text); result != kParseOk) {
    return ParseFailure("Unrecognized tagged name-addr in contact-item:", text, result);
  }
  TakeParameters();
  SkipBlanks(text);
  if (StartsWithComment(text) && m_comment.Parse(text) != kParseOk) {
    return ParseFailure("Bad comment in contact item:", text);
  }
  return kParseOk;
}

void CContactItem::TakeParameters() {
  CGenericParameters& parameters = m_nameAddr.m_params;
  if (const CGenericParam* q = parameters.Find(TOK_Q)) {
    // The value is a view into the list, so it is read before Remove; an unreadable q stays in the
    // list and is written back from there.
    if (std::string_view value = q->GetValueText(); m_q.Parse(value) == kParseOk) {
      parameters.Remove(TOK_Q);
    }
  }
  if (const CGenericParam* action = parameters.Find(TOK_ACTION)) {
    m_strAction = action->GetValueText();
    parameters.Remove(TOK_ACTION);
  }
  const CGenericParam* expires = parameters.Find(TOK_EXPIRES);
  if (expires != nullptr && TakeExpires(*expires)) {
    parameters.Remove(TOK_EXPIRES);
  }
}

bool CContactItem::TakeExpires(const CGenericParam& expires) {
  const std::string_view value = expires.GetValueText();
  // Quotes decide the kind: expires=3600 gives seconds, while a quoted value must be a date, so
  // "3600" in quotes is too short for one and stays a plain parameter.
  if (expires.m_pQuotedValue) {
    if (value.empty() || m_expiresDate.Parse(value) != kParseOk) {
      return false;
    }
    m_eExpiresKind = ExpiresKind::kDate;
    return true;
  }
  const auto seconds = LeadingUnsigned(value);
  if (seconds) {
    m_eExpiresKind = ExpiresKind::kSeconds;
    m_nExpiresSeconds = *seconds;
  }
  return seconds.has_value();
}

std::string CContactItem::Encode() const {
  std::string text = m_nameAddr.ToString();
  if (HasQValue()) {
    text += EncodeFieldParameter(TOK_Q, m_q.ToString());
  }
  text += EncodeFieldParameter(TOK_ACTION, m_strAction);
  if (m_eExpiresKind == ExpiresKind::kSeconds) {
    text += EncodeFieldParameter(TOK_EXPIRES, std::to_string(m_nExpiresSeconds));
  } else if (m_eExpiresKind == ExpiresKind::kDate) {
    text += EncodeFieldParameter(TOK_EXPIRES, m_expiresDate.ToString());
  }
  if (HasComment()) {
    text += ' ' + m_comment.ToString();
  }
  return text;
}

bool CContactItem::Equals(const CContactItem& other) const {
  return m_nameAddr.IsEqualWithParams(other.m_nameAddr);
}

}  // namespace velafon
