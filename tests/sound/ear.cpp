#include "tests/sound/ear.h"

#include "media/audio_format.h"
#include "tests/support/wait.h"

namespace velafon::test {

testing::AssertionResult Ear::Hears(const std::vector<int>& pitches,
                                    std::chrono::milliseconds length) {
  const size_t stretch = length.count() * kSampleRate / 1000;
  size_t first = GetHeard(0).size();
  Samples heard;
  const bool found = WaitUntil([&] {
    heard = GetHeard(first);
    if (heard.size() < stretch + kFrameSamples) {
      return false;
    }
    first += heard.size() - stretch;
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
