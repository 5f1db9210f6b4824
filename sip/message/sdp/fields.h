#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sip/message/lexer.h"
#include "sip/message/tokens.h"

namespace velafon {

// What the SDP elements share for reading and writing their lines (RFC 2327, 6).

/// Takes the text up to the next white space, possibly nothing, and the white space behind it.
constexpr std::string_view TakeSDPField(std::string_view& text) {
  const std::string_view field = TakeUntilClass(text, CC_WHITE_SPACE);
  TakeWhile(text, CC_WHITE_SPACE);
  return field;
}

inline void AppendSDPLine(std::string& out, char type, std::string_view value) {
  out += {type, '='};
  out += value;
  out += TOK_CRLF;
}

inline void AppendSDPLineUnlessEmpty(std::string& out, char type, std::string_view value) {
  if (!value.empty()) {
    AppendSDPLine(out, type, value);
  }
}

template <class Element>
void AppendSDPLines(std::string& out, char type, const std::vector<Element>& elements) {
  for (const Element& element : elements) {
    AppendSDPLine(out, type, element.ToString());
  }
}

inline void AppendSDPDumpLine(std::string& out, std::string_view indent, std::string_view label,
                              std::string_view value) {
  out.append(TOK_CRLF).append(indent).append(TOK_SPACE).append(label).append(value);
}

}  // namespace velafon
