#pragma once

#include <cstdint>
#include <optional>

#include "core/flood_notice.h"
#include "core/log_level.h"

namespace velafon {

/// Decides which log lines are written while lines come in a flood, so that the log file grows
/// with the floods and not with their size. Beyond a limit of lines in one second of the tick
/// clock the lines are left out and counted, until a whole second brings fewer; one line says when
/// a flood begins and one how many were left out once it has eased, or when the log closes.
/// Errors and worse are always written. Asked before a record is opened, so a line left out costs
/// nothing to format. For the user-interface thread only, as the log is.
class LogFloodBound {
 public:
  /// Lines a second that are written. With every line of the stacks, two phones in one process
  /// write some 180 in the busiest second of a SIP call between them, 250 through a proxy, an
  /// H.323 call with its channels and sound 120, and calls both ways on two networks at once 710.
  /// At 2,000 lines of some 100 bytes, a flood writes at most 200 KB in its first second and two
  /// lines more however long it lasts.
  static constexpr uint32_t kLinesPerSecond = 2000;

  struct Verdict {
    bool write = false;
    /// This line began a flood: the line that says so is to be written.
    bool begins = false;
    /// A flood has eased: the lines it left out, for the line that says so.
    std::optional<size_t> eased;
  };

  Verdict Admit(LogLevel level, uint32_t now);

  bool IsFlooded() const { return flood_.IsOn(); }

  /// Without a line: ends the second if its time is up, so that a flood that stops or falls quiet
  /// is seen to have eased though no line follows. The lines it left out, if it has.
  std::optional<size_t> Judge(uint32_t now);
  /// While flooded: when Judge is next to be asked.
  uint32_t GetMsLeftInSecond(uint32_t now) const;

  /// The log closes: the lines left out by a flood still on.
  std::optional<size_t> Close() { return flood_.Ease(); }

 private:
  static constexpr int32_t kSecondMs = 1000;

  uint32_t secondStart_ = 0;
  uint32_t inSecond_ = 0;
  bool started_ = false;
  FloodNotice flood_;
};

}  // namespace velafon
