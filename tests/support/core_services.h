#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/log_manager.h"
#include "core/protocol_driver_timer.h"
#include "core/subsystem_registry.h"
#include "core/timer_manager.h"
#include "tests/support/manual_loop.h"

namespace velafon::test {

/// What every protocol expects to find: a message loop, timers, the log, default options and a
/// running driver. A fixture derives from it; a fuzz target or benchmark makes one.
class CoreServices {
 public:
  explicit CoreServices(uint32_t startTick = 0);
  ~CoreServices();

  /// Switches logging on. What is logged gathers in `logText`, as it would in the log file.
  void StartLogging();
  /// How often `text` stands in `logText`.
  size_t CountInLog(std::string_view text) const;

  ManualLoop loop;
  TimerManager timers;
  // Before the log, which may still write to it as it closes.
  std::string logText;
  LogManager logs;

 private:
  SubsystemRegistration timersRegistration_{kTimerManagerName, &timers};
  SubsystemRegistration logsRegistration_{kLogManagerName, &logs};

 public:
  /// Its protocols outlive the members of a derived fixture, unless that calls DetachAll.
  ProtocolDriverTimer driver;
};

/// Gives every option its default, the built-in ones too.
void ResetOptions();

}  // namespace velafon::test
