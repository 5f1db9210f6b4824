/*
 * Names the separators and a few fixed words that the parsers and writers pass to the lexer
 * functions. They are inline constants, so many source files can include them without defining
 * them twice.
 */
#pragma once

#include <string_view>

namespace velafon {

// The constant texts of the SIP and SDP grammars.
inline constexpr std::string_view TOK_EMPTY;
inline constexpr std::string_view TOK_SPACE = " ";
inline constexpr std::string_view TOK_DASH = "-";
inline constexpr std::string_view TOK_PLUS = "+";
inline constexpr std::string_view TOK_STAR = "*";
inline constexpr std::string_view TOK_SLASH = "/";
// A single backslash; the first one in the literal only escapes the second.
inline constexpr std::string_view TOK_BACKSLASH = "\\";
inline constexpr std::string_view TOK_COMMA = ",";
inline constexpr std::string_view TOK_DOT = ".";
inline constexpr std::string_view TOK_COLON = ":";
inline constexpr std::string_view TOK_SEMICOLON = ";";
inline constexpr std::string_view TOK_EQUALS = "=";
inline constexpr std::string_view TOK_APOSTROPHE = "'";
inline constexpr std::string_view TOK_QUOTE = "\"";
inline constexpr std::string_view TOK_AMPERSAND = "&";
// Two characters. The status line hands them to TakeUntil to end the reason phrase.
inline constexpr std::string_view TOK_CRLF = "\r\n";
inline constexpr std::string_view TOK_BLANKS = " \t";
inline constexpr std::string_view TOK_LPAREN = "(";
inline constexpr std::string_view TOK_RPAREN = ")";
inline constexpr std::string_view TOK_LANGLE = "<";
inline constexpr std::string_view TOK_RANGLE = ">";
// A printf conversion, so its argument must be an unsigned int.
inline constexpr std::string_view TOK_UNSIGNED_FORMAT = "%u";
inline constexpr std::string_view TOK_Q = "q";
inline constexpr std::string_view TOK_ACTION = "action";
inline constexpr std::string_view TOK_EXPIRES = "expires";

}  // namespace velafon
