#pragma once

#include <string_view>

#include "platform/text.h"

namespace velafon {

/// A word of a header's value that has a code.
template <class Code>
struct HeaderKeyword {
  Code code;
  std::string_view word;
};

/// The code of `word`, in any letter case; `Code::kOther` when it has none.
template <class Code, size_t Size>
Code CodeOfKeyword(const HeaderKeyword<Code> (&keywords)[Size], std::string_view word) {
  for (const HeaderKeyword<Code>& keyword : keywords) {
    if (EqualsNoCase(keyword.word, word)) {
      return keyword.code;
    }
  }
  return Code::kOther;
}

/// The word of `code`; `otherWord` when it has none.
template <class Code, size_t Size>
std::string_view KeywordOfCode(const HeaderKeyword<Code> (&keywords)[Size], Code code,
                               std::string_view otherWord) {
  for (const HeaderKeyword<Code>& keyword : keywords) {
    if (keyword.code == code) {
      return keyword.word;
    }
  }
  return otherWord;
}

}  // namespace velafon
