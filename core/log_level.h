#pragma once

#include <cstdint>
#include <string>

namespace velafon {

/// The severities of syslog (RFC 5424 section 6.2.1), 0 to 7.
enum class LogLevel : uint32_t {
  kEmergency,
  kAlert,
  kCritical,
  kError,
  kWarning,
  kNotice,
  kInfo,
  kDebug,
};

std::string LogLevelName(LogLevel level);

}  // namespace velafon
