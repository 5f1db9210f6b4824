#pragma once

#include <atomic>
#include <cstdint>

namespace velafon {

/// The peak levels that the audio threads publish for the window's meters.
struct AudioLevels {
  std::atomic<uint32_t> capture = 0;
  std::atomic<uint32_t> playback = 0;

  void Reset() {
    capture = 0;
    playback = 0;
  }
};

inline AudioLevels& GetAudioLevels() {
  static AudioLevels levels;
  return levels;
}

}  // namespace velafon
