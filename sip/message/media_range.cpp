/*
 * Reads and writes media ranges, one by one or as a list. Parse puts the parameters behind the
 * type into m_mediaParams, and TakeQValue is a separate step that later splits them at the q.
 * Encoding joins the media parameters, the q and the accept parameters in that order.
 */
#include "sip/message/media_range.h"

#include <iterator>

#include "sip/message/lexer.h"
#include "sip/message/tokens.h"

namespace velafon {

int CMediaRange::Parse(std::string_view& text) {
  *this = CMediaRange();
  const int result = ParseName(text, "media-range");
  return result == kParseOk ? m_mediaParams.Parse(text, /*trimBlanks=*/true) : result;
}

std::string CMediaRange::Encode() const {
  return EncodeWith(EncodeParameters(&CSIPElement::ToString));
}

std::string CMediaRange::EncodeEscaped() const {
  return EncodeEscapedWith(EncodeParameters(&CSIPElement::ToEscapedString));
}

std::string CMediaRange::EncodeParameters(TextForm form) const {
  // It is the q that marks where the accept parameters begin, so they need one even when it is 1.
  const std::string q = m_acceptParams.IsEmpty() ? m_q.EncodeAsParameter() : ";q=" + m_q.ToString();
  return (m_mediaParams.*form)() + q + (m_acceptParams.*form)();
}

void CMediaRange::TakeQValue() {
  std::vector<CURLParameter>& parameters = m_mediaParams.m_params;
  const auto q = m_mediaParams.FindNode(TOK_Q);
  if (q == parameters.end()) {
    return;
  }
  if (q->m_pTokenValue || q->m_pQuotedValue) {
    std::string_view value = q->m_pTokenValue ? *q->m_pTokenValue : q->m_pQuotedValue->GetValue();
    m_q.Parse(value);
  }
  // From ";level=1;q=0.5;ext=2" the ext moves to m_acceptParams and level stays. The move must
  // precede the erase, which drops the q and the emptied items behind it.
  std::move(std::next(q), parameters.end(), std::back_inserter(m_acceptParams.m_params));
  parameters.erase(q, parameters.end());
}

int CMediaRangeList::Parse(std::string_view& text) {
  SkipBlanks(text);
  while (!text.empty()) {
    if (ParseNextItem(m_items, text) != kParseOk) {
      return ParseFailure("Unrecognized media-ranges list:", text);
    }
    // A comma at the end is accepted, since it leaves the text empty and the loop ends.
    SkipMark(text, ',');
  }
  return kParseOk;
}

std::string CMediaRangeList::Join(TextForm form) const {
  // Removes the comma before the first item; for an empty list there is nothing to erase.
  return PrefixElements(m_items, ',', form).erase(0, 1);
}

void CMediaRangeList::TakeQValues() {
  for (CMediaRange& range : m_items) {
    range.TakeQValue();
  }
}

}  // namespace velafon
