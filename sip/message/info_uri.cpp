/*
 * Reads and writes a URI in angle brackets with its parameters; the URI is not tested against any
 * grammar.
 */
#include "sip/message/info_uri.h"

#include "sip/message/escape.h"
#include "sip/message/lexer.h"

namespace velafon {

int CInfoURI::Parse(std::string_view& text) {
  // A missing '<' and a missing '>' both give npos, so the one test below refuses either.
  const size_t end = text.starts_with('<') ? text.find('>') : std::string_view::npos;
  if (end == std::string_view::npos) {
    return ParseFailure("Unrecognized InfoURI:", text);
  }
  std::string_view uri = text.substr(1, end - 1);
  TrimBlanks(uri);
  m_strURI = uri;
  text.remove_prefix(end + 1);
  if (m_params.ParseIfPresent(text) != kParseOk) {
    return ParseFailure("Unrecognized parameter for InfoURI:", text);
  }
  return kParseOk;
}

std::string CInfoURI::EncodeEscaped() const {
  return '<' + EscapeString(m_strURI) + '>' + m_params.ToEscapedString();
}

}  // namespace velafon
