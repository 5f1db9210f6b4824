#pragma once

#include <string>
#include <string_view>

namespace velafon {

/// Writes every CC_ESCAPE and CC_CONTROL character as "%" and two lower-case hex digits.
std::string EscapeString(std::string_view text);

/// Like EscapeString, and also escapes "@" and non-ASCII bytes: safe in any place of a URL.
std::string EscapeURLComponent(std::string_view text);

/// Escapes only what would end a URL inside a message (controls, blanks and angle brackets), so a
/// text that is already in URL spelling keeps it.
std::string EscapeURLDelimiters(std::string_view text);

/// Resolves the %-escapes. A malformed one is logged and gives an empty text.
std::string UnescapeString(std::string_view text);

/// The form in which two spellings are compared: unescaped, or as it stands when it is malformed.
std::string UnescapeToCompare(std::string_view text);

}  // namespace velafon
