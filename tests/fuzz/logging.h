#pragma once

#include "tests/support/core_services.h"

namespace velafon::test {

/// For targets that keep no state between inputs: has the log on, so that its code is fuzzed too,
/// and drops what the last input wrote. The services are too slow to make anew for each input.
inline CoreServices& RestartFuzzLog() {
  struct LoggingServices : CoreServices {
    LoggingServices() { StartLogging(); }
  };
  static LoggingServices services;
  services.logText.clear();
  return services;
}

}  // namespace velafon::test
