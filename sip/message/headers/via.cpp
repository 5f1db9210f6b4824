/*
 * Builds a Via with one hop, and reads a Via from text only when the list parser consumes all of
 * it.
 */
#include "sip/message/headers/via.h"

#include "sip/message/lexer.h"

namespace velafon {

CHeaderVia::CHeaderVia(std::string_view version, std::string_view transport, std::string_view host,
                       uint32_t port) {
  CViaParm& hop = m_value.m_items.emplace_back();
  hop.m_strProtocolVersion = OnOneLine(version);
  hop.m_strTransport = OnOneLine(transport);
  hop.m_sentBy.SetHost(host);
  hop.m_sentBy.m_nPort = port;
}

int CHeaderVia::ParseValue(std::string_view& value) {
  const int result = ElementHeader::ParseValue(value);
  // Text left over turns a success into a failure; a failure of the list parser is returned
  // unchanged.
  return result == kParseOk && !value.empty() ? FailParse(value) : result;
}

}  // namespace velafon
