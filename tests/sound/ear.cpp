#include "tests/sound/ear.h"

#include "media/audio_format.h"
#include "tests/support/wait.h"

namespace velafon::test {

testing::AssertionResult Ear::Hears(const std::vector<int>& pitches,
                                    std::chrono::milliseconds length) {
  const size_t stretch = length.count() * kSampleRate / 1000;
  size_t first = GetHeard(0).size();
  Samples heard;
  // Listening too eagerly would take the processor from those who make the sound.
  constexpr std::chrono::milliseconds kInterval(40);
  auto due = std::chrono::steady_clock::now() + length;
  const bool found = WaitUntil([&] {
    if (std::chrono::steady_clock::now() < due) {
      return false;
    }
    due = std::chrono::steady_clock::now() + kInterval;
    heard = GetHeard(first);
    if (heard.size() < stretch) {
      return false;
    }
    first += heard.size() - stretch + 1;
    return ContainsTones(heard, pitches, length);
  });
  if (found) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "Listened for " << testing::PrintToString(pitches) << " Hz; the last " << heard.size()
         << " samples have a pitch of " << MeasurePitch(heard) << " Hz";
}

}  // namespace velafon::test
