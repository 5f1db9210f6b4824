#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/options.h"
#include "tests/sound/sound_room.h"
#include "tests/support/peer_program.h"
#include "tests/support/test_host.h"

namespace velafon::test {

inline constexpr uint16_t kFarPhoneControlPort = 9000;

/// A HeadlessPhone in a process and on a host of its own; see far_phone_main.cpp.
class FarPhone {
 public:
  /// Returns when the phone has made the registrations that `options` ask for. Without a room its
  /// microphone is silent.
  FarPhone(const TestHost& host, const Options& options, const SoundRoom* room = nullptr);

  void Tell(std::string_view command) const;
  /// Waits for a line that starts with `text` and comes after the one awaited last.
  [[nodiscard]] bool Says(std::string_view text);

 private:
  std::string address_;
  PeerProgram program_;
  size_t read_ = 0;
};

}  // namespace velafon::test
