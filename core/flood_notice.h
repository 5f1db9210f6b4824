#pragma once

#include <cstddef>
#include <optional>
#include <utility>

namespace velafon {

/// What a flood writes to the log: one line when it begins and a count once it has eased, in place
/// of a line for each of its parts, so that the log grows with the floods and not with their size.
class FloodNotice {
 public:
  /// One more part of the flood. True for the one that begins it: its caller writes the line.
  bool Count() {
    ++count_;
    return !std::exchange(on_, true);
  }

  bool IsOn() const { return on_; }

  /// The parts counted since the flood began, for the line that says it has eased; nothing if no
  /// flood was on.
  std::optional<size_t> Ease() {
    if (!std::exchange(on_, false)) {
      return std::nullopt;
    }
    return std::exchange(count_, 0);
  }

 private:
  bool on_ = false;
  size_t count_ = 0;
};

}  // namespace velafon
