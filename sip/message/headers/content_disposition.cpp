#include "sip/message/headers/content_disposition.h"

#include "sip/message/headers/keywords.h"
#include "sip/message/lexer.h"

namespace velafon {
namespace {

constexpr HeaderKeyword<EDispositionType> kDispositionTypes[] = {
    {EDispositionType::kRender, "render"},
    {EDispositionType::kSession, "session"},
    {EDispositionType::kIcon, "icon"},
    {EDispositionType::kAlert, "alert"},
};

constexpr HeaderKeyword<EDispositionHandling> kHandlings[] = {
    {EDispositionHandling::kOptional, "optional"},
    {EDispositionHandling::kRequired, "required"},
};

}  // namespace

int CHeaderContentDisposition::ParseValue(std::string_view& value) {
  const auto type = ExtractToken(value);
  if (!type) {
    return ParseFailure("Unrecognized Content-Disposition header:", value);
  }
  m_nDispositionType = CodeOfKeyword(kDispositionTypes, *type);
  m_strDispositionType = m_nDispositionType == EDispositionType::kOther ? *type : "";
  TakeBareHandling(value);
  if (m_params.ParseIfPresent(value, /*hostValues=*/false) != kParseOk) {
    return ParseFailure("Bad parameters:", value);
  }
  if (const CGenericParam* handling = m_params.Find("handling")) {
    m_nHandling = CodeOfKeyword(kHandlings, handling->GetValueText());
    m_strHandling = m_nHandling == EDispositionHandling::kOther ? handling->GetValueText() : "";
    m_params.Remove("handling");
  }
  return kParseOk;
}

void CHeaderContentDisposition::TakeBareHandling(std::string_view& value) {
  m_nHandling = EDispositionHandling::kRequired;
  std::string_view rest = value;
  if (!SkipMark(rest, ';')) {
    return;
  }
  const EDispositionHandling handling = CodeOfKeyword(kHandlings, TakeUntil(rest, ";"));
  if (handling != EDispositionHandling::kOther) {
    m_nHandling = handling;
    value = rest;
  }
}

std::string CHeaderContentDisposition::Encode() const {
  // Any other bare word would be read back as a parameter.
  const std::string otherHandling = "handling=" + TokenOrQuotedString(m_strHandling);
  std::string text(KeywordOfCode(kDispositionTypes, m_nDispositionType, m_strDispositionType));
  text += ';';
  text += KeywordOfCode(kHandlings, m_nHandling, otherHandling);
  return text + m_params.ToString();
}

}  // namespace velafon
