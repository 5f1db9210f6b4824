#pragma once

#include <string>
#include <string_view>

namespace velafon {

// The results of the parsers. The last three are the status codes that would refuse the text.
inline constexpr int kParseOk = 0;
inline constexpr int SIP_PARSE_ERROR = 1001;
inline constexpr int kParseTooFewWords = 2;
inline constexpr int kParseBadRequest = 400;
inline constexpr int kParseNotImplemented = 501;
inline constexpr int kParseVersionNotSupported = 505;

inline constexpr std::string_view kSIPParserLogSource = "SIP.Parser";

/// Logs `message`, followed directly by the text that was not understood.
void LogParserNotice(std::string_view message, std::string_view text = {});

/// Logs like LogParserNotice and returns `result`.
int ParseFailure(std::string_view message, std::string_view text, int result = SIP_PARSE_ERROR);

/// One line of text with "***" for the password of every URL in it, for the log.
std::string MaskURLPasswords(std::string_view text);

}  // namespace velafon
