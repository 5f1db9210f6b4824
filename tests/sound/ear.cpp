/*
 * Judges collected sound by polling GetHeard until ContainsTones accepts it or the wait gives up.
 * Hears follows sound that goes on by itself, while HearsAfter causes the sound anew for each try.
 * Both note the sample count at the start, so older sound cannot satisfy them, and both keep the
 * last samples for the failure message.
 */
#include "tests/sound/ear.h"

#include "media/audio_format.h"
#include "tests/support/wait.h"

namespace velafon::test {
namespace {

// Listening too eagerly would take the processor from those who make the sound.
constexpr std::chrono::milliseconds kListenInterval(40);

}  // namespace

testing::AssertionResult Ear::Hears(const std::vector<int>& pitches,
                                    std::chrono::milliseconds length) {
  const size_t stretch = length.count() * kSampleRate / 1000;
  size_t first = GetHeard(0).size();
  Samples heard;
  // No full stretch can have come before this much time has passed, so the first look waits for
  // it.
  auto due = std::chrono::steady_clock::now() + length;
  const bool found = WaitUntil([&] {
    if (std::chrono::steady_clock::now() < due) {
      return false;
    }
    due = std::chrono::steady_clock::now() + kListenInterval;
    heard = GetHeard(first);
    if (heard.size() < stretch) {
      return false;
    }
    // Go past the starting points already covered, but keep one sample less than a stretch, so
    // that a stretch across two looks is still found. With 2300 samples and a stretch of 2000,
    // this advances by 301 and keeps 1999.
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

testing::AssertionResult Ear::HearsAfter(const std::function<void()>& press,
                                         const std::vector<int>& pitches,
                                         std::chrono::milliseconds length) {
  // Longer than the way from a press to the speaker on a busy host; a sound that comes later is
  // still judged after the next press.
  constexpr std::chrono::seconds kEachWait(2);
  int presses = 0;
  Samples heard;
  const bool found = WaitUntil([&] {
    // Counted before the press, so that not even the start of its sound is missed. Unlike in
    // Hears, this start stays put until the next press.
    const size_t first = GetHeard(0).size();
    press();
    ++presses;
    auto due = std::chrono::steady_clock::now();
    return WaitAtMost(
        [&] {
          if (std::chrono::steady_clock::now() < due) {
            return false;
          }
          due = std::chrono::steady_clock::now() + kListenInterval;
          heard = GetHeard(first);
          return ContainsTones(heard, pitches, length);
        },
        kEachWait);
  });
  if (found) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "Pressed " << presses << " times and listened for " << testing::PrintToString(pitches)
         << " Hz; the " << heard.size() << " samples after the last press have a pitch of "
         << MeasurePitch(heard) << " Hz";
}

}  // namespace velafon::test
