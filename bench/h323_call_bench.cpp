#include <chrono>

#include <benchmark/benchmark.h>

#include "core/options.h"
#include "tests/h323/call/stand_in_phone.h"
#include "tests/sound/hand_clocked_sound.h"

namespace velafon::test {
namespace {

/// From dialling until both ends of a call on loopback have both channels open and running. One
/// thread does the work of both phones.
void H323DialToAudio(benchmark::State& state) {
  const HandClockedSound sound;
  H323Services services;
  // Otherwise only one of the two ends could have the devices.
  GetOptions().EnableConferenceMode = true;
  StandInPhone& phone = services.phone;
  phone.answersAtOnce = true;
  phone.Listen();
  for ([[maybe_unused]] auto iteration : state) {
    const auto start = std::chrono::steady_clock::now();
    const CallHandle caller = phone.Dial("H323:IP:127.0.0.1");
    const bool connected = services.loop.RunUntil(
        [&] { return HasAudioBothWays(caller) && HasAudioBothWays(phone.newest); });
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!connected || !caller->Hangup() ||
        !services.loop.RunUntil([&] { return !caller && !phone.newest; })) {
      state.SkipWithError("the call did not come about or did not end");
      break;
    }
  }
}
BENCHMARK(H323DialToAudio)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velafon::test
