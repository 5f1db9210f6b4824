#pragma once

// The log lines of an H.323 call and its channels.

#include <string>
#include <string_view>

#include "core/log.h"
#include "core/log_colors.h"
#include "core/protocol.h"

namespace velafon {

inline LogStream LogH323Call(LogLevel level, ProtocolId callId) {
  return Log(level, "H.323", callId);
}

inline std::string InBold(std::string_view text) {
  return std::string(BoldOn).append(text).append(BoldOff);
}

}  // namespace velafon
