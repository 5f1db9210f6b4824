/*
 * Reads one hop of a Via header and writes it back from its fields. Protocol, sent-by, comment and
 * parameters are taken off the front of the text in turn, and a broken structure fails the hop. A
 * bad value in a known parameter is only logged. Parameters without a field here are dropped, so
 * Encode does not repeat them.
 */
#include "sip/message/via_parm.h"

#include "sip/message/lexer.h"

namespace velafon {

int CViaParm::Parse(std::string_view& text) {
  *this = CViaParm();
  if (!ParseSentProtocol(text)) {
    return ParseFailure("unrecognized sent-protocol:", text);
  }
  SkipBlanks(text);
  if (m_sentBy.Parse(text, CHostPort::Colon::kSpaced) != kParseOk) {
    return ParseFailure("unrecognized sent-by:", text);
  }
  // Wherever the comment stands, it must not hide the branch or the later hops.
  int result = ParseComment(text);
  if (result == kParseOk) {
    result = ParseParameters(text);
  }
  // The second look finds a comment behind the parameters; when there is none, it succeeds without
  // reading anything.
  return result == kParseOk ? ParseComment(text) : result;
}

bool CViaParm::ParseSentProtocol(std::string_view& text) {
  const auto name = ExtractToken(text);
  // Each token is read only if the one before it was found. "SIP/2.0/UDP" gives "SIP", "2.0" and
  // "UDP", and the fields are set only once all three are there.
  const auto version = name ? ExtractToken(text, /*skipSeparators=*/true) : std::nullopt;
  const auto transport = version ? ExtractToken(text, /*skipSeparators=*/true) : std::nullopt;
  if (!name || !version || !transport) {
    return false;
  }
  m_strProtocolName = *name;
  m_strProtocolVersion = *version;
  m_strTransport = *transport;
  return true;
}

int CViaParm::ParseParameters(std::string_view& text) {
  SkipBlanks(text);
  CGenericParameters parameters;
  // A lone ";" at the end of the text is accepted and left unread; the test must come first to
  // keep it from the parameter parser.
  if (text != ";" && parameters.ParseIfPresent(text) != kParseOk) {
    return ParseFailure("unrecognized via-params:", text);
  }
  for (const CGenericParam& parameter : parameters.m_params) {
    TakeParameter(parameter);
  }
  return kParseOk;
}

int CViaParm::ParseComment(std::string_view& text) {
  SkipBlanks(text);
  return StartsWithComment(text) ? m_comment.Parse(text) : kParseOk;
}

void CViaParm::TakeParameter(const CGenericParam& parameter) {
  const std::string_view value = parameter.GetValueText();
  const auto complainUnless = [value](bool usable, std::string_view message) {
    if (!usable) {
      LogParserNotice(message, value);
    }
  };
  if (parameter.HasName("branch")) {
    m_strBranch = value;
  } else if (parameter.HasName("received")) {
    complainUnless(m_received.ParseWhole(value) == kParseOk, "Unrecognized host parameter:");
  } else if (parameter.HasName("maddr")) {
    m_strMaddr = value;
    // HasMaddr takes no argument and judges the hop itself, so the field has to be set before the
    // call.
    complainUnless(HasMaddr(), "Unrecognized maddr parameter:");
  } else if (parameter.HasName("ttl")) {
    // "300" is out of range and becomes kNoTtl, which Encode leaves out. "0" is kept and written
    // as ";ttl=0".
    m_nTtl = ReadTtl(value).value_or(kNoTtl);
    complainUnless(m_nTtl != kNoTtl, "Unrecognized ttl parameter:");
  } else if (parameter.HasName("hidden")) {
    // The parameter is a plain flag: "hidden" sets it, while "hidden=1" does not and is logged.
    m_bHidden = !parameter.HasValue();
    complainUnless(m_bHidden, "Unrecognized hidden parameter:");
  }
}

std::string CViaParm::Encode() const {
  std::string text = m_strProtocolName + '/' + m_strProtocolVersion + '/' + m_strTransport + ' ' +
                     m_sentBy.ToString();
  if (m_bHidden) {
    text += ";hidden";
  }
  if (m_nTtl != kNoTtl) {
    text += ";ttl=" + std::to_string(m_nTtl);
  }
  text += EncodeFieldParameter("maddr", m_strMaddr);
  text += EncodeFieldParameter("received", m_received.GetText());
  text += EncodeFieldParameter("branch", m_strBranch);
  if (!m_comment.IsEmpty()) {
    text += m_comment.ToString();
  }
  return text;
}

}  // namespace velafon
