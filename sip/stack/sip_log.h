#pragma once

#include <string>
#include <string_view>

#include "core/log.h"

namespace velafon {

inline constexpr std::string_view kSIPLogSource = "SIP";

/// A record of the stack, open only while logging is on.
inline LogStream LogSIP(LogLevel level = LogLevel::kDebug) {
  return Log(level, kSIPLogSource);
}

/// A record of what happened to a call or the registration. It is written even while logging is
/// off, if there is a log file.
LogStream LogSIPInfo(uint32_t context = 0, std::string_view source = kSIPLogSource);

/// Logs that a state machine's handler runs.
void LogSIPHandler(std::string_view className, std::string_view handler);

/// Message text with "***" for the passwords of URLs and for digest responses, from which a
/// password could be guessed.
std::string MaskSIPSecrets(std::string_view text);

}  // namespace velafon
