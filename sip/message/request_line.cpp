#include "sip/message/request_line.h"

#include <algorithm>

#include "platform/text.h"
#include "sip/message/lexer.h"
#include "sip/message/tokens.h"

namespace velafon {

CRequestLine::CRequestLine(ESIPMethod method, std::string_view uri)
    : m_strURI(uri), m_eMethod(method) {
  m_url.Parse(uri);
}

int CRequestLine::Parse(std::string_view& line) {
  const auto nextWord = [&line] {
    return SplitAtDelimiter(line, TOK_BLANKS, /*trimLeading=*/true);
  };
  const auto method = nextWord();
  const auto uri = nextWord();
  const auto version = nextWord();
  if (!method || !uri || !version) {
    return ParseFailure("Invalid Request-Line: ", line, kParseTooFewWords);
  }
  m_strURI = *uri;
  int result = CSIPVersion::Parse(*version);
  if (result == kParseOk) {
    result = m_url.Parse(*uri);
  }
  // The URL ignores what follows it in the word, but the line writes the whole word back.
  if (result == kParseOk && std::ranges::any_of(*uri, IsAsciiControl)) {
    result = ParseFailure("Control character in Request-URI:", *uri);
  }
  m_eMethod = GetMethodFromName(*method);
  if (m_eMethod == SIP_METHOD_UNKNOWN) {
    LogParserNotice("Unknown method in Request-Line:", *method);
  }
  if (!IsAllOfClass(*method, CC_TOKEN)) {
    return SIP_PARSE_ERROR;
  }
  m_strMethod = *method;
  return result;
}

std::string CRequestLine::Encode() const {
  const std::string uri = m_strURI.empty() ? m_url.ToEscapedString() : OnOneLine(m_strURI);
  return std::string(GetMethodText()) + ' ' + uri + ' ' + m_version.ToString();
}

}  // namespace velafon
