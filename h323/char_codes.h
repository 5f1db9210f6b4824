#pragma once

// The text form of a string of character codes, in which aliases are kept and compared. Code 3 is
// written twice; code 0 and codes above 255 as the character 3 and eight hexadecimal digits.

#include <cstddef>
#include <string>
#include <string_view>

namespace velafon {

std::string CharCodesToText(std::u32string_view codes);

/// Any other character gives its UTF-16 units, and a character 3 that starts no escape gives 3.
std::u32string TextToCharCodes(std::string_view text);
size_t CountCharCodesInText(std::string_view text);

}  // namespace velafon
