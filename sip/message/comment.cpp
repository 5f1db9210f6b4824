/*
 * Reads a comment whose parentheses may nest, and keeps the inner text unchanged so that Encode
 * can write it back.
 */
#include "sip/message/comment.h"

namespace velafon {

bool StartsWithComment(std::string_view text) {
  return text.size() > 1 && text.starts_with('(');
}

int CComment::Parse(std::string_view& text) {
  if (!StartsWithComment(text)) {
    return ParseFailure("Unrecognized comment:", text);
  }
  text.remove_prefix(1);
  size_t depth = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash escapes the next character, so in "(a\)b)" the first ")" closes nothing.
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')' && --depth == 0) {
      m_strText = text.substr(0, i);
      text.remove_prefix(i + 1);
      return kParseOk;
    }
  }
  return ParseFailure("Invalid comment:", text);
}

}  // namespace velafon
