#pragma once

// The log lines of an H.323 call and its channels.

#include <string>
#include <string_view>

#include "core/log.h"
#include "core/protocol.h"

namespace velafon {

/// The word that opens the line of a failure.
inline constexpr std::string_view kLogFailed = "\x03{cFF0000}Failed\x03{cS}";

inline LogStream LogH323Call(LogLevel level, ProtocolId callId) {
  return Log(level, "H.323", callId);
}

/// A party's name or address, which a peer may have chosen.
inline std::string InGreen(std::string_view text) {
  return "\x03{c008000}" + PeerText(text).ToString() + "\x03{cS}";
}

/// An audio format or a status.
inline std::string InBlue(std::string_view text) {
  return "\x03{c0000FF}" + std::string(text) + "\x03{cS}";
}

inline std::string InBold(std::string_view text) {
  return "\x03{b1}" + std::string(text) + "\x03{b0}";
}

}  // namespace velafon
