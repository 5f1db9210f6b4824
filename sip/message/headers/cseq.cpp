#include "sip/message/headers/cseq.h"

#include "sip/message/lexer.h"

namespace velafon {

int CHeaderCSeq::ParseValue(std::string_view& value) {
  if (value.empty()) {
    return FailEmpty();
  }
  const auto number = ParseUnsigned(value);
  if (!number) {
    return FailParse(value);
  }
  m_nNumber = *number;
  SkipBlanks(value);
  const auto method = ExtractToken(value);
  if (!method) {
    return ParseFailure("No method found in CSeq:", value);
  }
  m_strMethod = *method;
  m_eMethod = GetMethodFromName(*method);
  if (m_eMethod == SIP_METHOD_UNKNOWN) {
    LogParserNotice("Unknown method in CSeq:", *method);
  }
  return kParseOk;
}

std::string CHeaderCSeq::Encode() const {
  return (std::to_string(m_nNumber) + ' ').append(GetMethodText());
}

}  // namespace velafon
