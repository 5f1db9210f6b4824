/*
 * Reads the first line of a response into version, code and reason, and joins the three again for
 * writing. Parse works along the caller's view, so each step takes up where the one before it
 * stopped.
 */
#include "sip/message/status_line.h"

#include "core/log.h"
#include "sip/message/lexer.h"
#include "sip/message/tokens.h"

namespace velafon {
namespace {

constexpr std::string_view kNoCode = "999";

}  // namespace

int CStatusLine::Parse(std::string_view& line) {
  // Cleared before any step can fail, so that a failed parse does not leave the code or reason of
  // an earlier line.
  m_strCode.clear();
  m_strReason.clear();
  TrimWhiteSpace(line);
  const auto version = SplitAtDelimiter(line, TOK_BLANKS);
  if (!version) {
    return kParseTooFewWords;
  }
  if (const int result = CSIPVersion::Parse(*version); result != kParseOk) {
    return result;
  }
  const auto code = ExtractStatusCode(line, TOK_BLANKS);
  if (!code) {
    return ParseFailure("Unrecognized Status-Code: ", line);
  }
  m_strCode = *code;
  SkipBlanks(line);
  // As in a header value, a line break cannot be written back as part of the line.
  if (HasLineBreak(line)) {
    return ParseFailure("Line break in Reason-Phrase: ", line);
  }
  m_strReason = TakeUntil(line, TOK_CRLF);
  return kParseOk;
}

std::string CStatusLine::Encode() const {
  return OnOneLine(m_version.ToString() + ' ' + m_strCode + ' ' + m_strReason);
}

std::string CStatusLine::GetCode() const {
  // Only the length is tested. An empty code, as in a line written verbatim, gives the substitute
  // and a warning.
  if (m_strCode.size() == kNoCode.size()) {
    return m_strCode;
  }
  Log(LogLevel::kWarning, kSIPParserLogSource)
      << BoldOn << "Status code length less than 3: " << m_strCode << BoldOff;
  return std::string(kNoCode);
}

}  // namespace velafon
