#include "core/log_level.h"

#include "core/name_table.h"

namespace velafon {

std::string LogLevelName(LogLevel level) {
  using enum LogLevel;
  static constexpr NamedCode kNames[] = {
      {kEmergency, "EMERGENCY"}, {kAlert, "ALERT"},   {kCritical, "CRITICAL"}, {kError, "ERROR"},
      {kWarning, "WARNING"},     {kNotice, "NOTICE"}, {kInfo, "INFO"},         {kDebug, "DEBUG"},
  };
  return NameOf(kNames, level, "%lu");
}

}  // namespace velafon
