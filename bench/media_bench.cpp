#include <algorithm>
#include <atomic>
#include <ctime>
#include <thread>

#include <benchmark/benchmark.h>

#include "core/options.h"
#include "media/audio_format_converter.h"
#include "platform/sound_worker.h"
#include "platform/wave_queue.h"
#include "tests/sound/rtp_peer.h"
#include "tests/sound/running_engine.h"
#include "tests/sound/sound_room.h"

namespace velafon::test {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

/// One 60 ms frame, encoded and decoded again. The aim is 3 µs.
void CodeFrameBothWays(benchmark::State& state, uint16_t tag) {
  const CAudioFormatConverter encoder(GetEngineFormat(), SuggestFormat(tag));
  const CAudioFormatConverter decoder(SuggestFormat(tag), GetEngineFormat());
  const CSampleBuffer frame(ToPcm(MakeTone(440, kFrameSamples)));
  for ([[maybe_unused]] auto iteration : state) {
    benchmark::DoNotOptimize(decoder.Convert(encoder.Convert(frame)));
  }
}
BENCHMARK_CAPTURE(CodeFrameBothWays, ALaw, kWaveFormatALaw);
BENCHMARK_CAPTURE(CodeFrameBothWays, ULaw, kWaveFormatULaw);

/// The processor time of a call that is sent to itself, SDL and libpulse included. The aim is 1.5%.
void TwoWayStream(benchmark::State& state, bool directSound) {
  constexpr std::chrono::duration<double> kLength(5);
  SoundRoom room;
  room.UseInThisProcess();
  SoundRoom::DropExtraBuffering();
  room.Speak(440);
  GetOptions().UseDirectSound = directSound;
  const RunningEngine engine;
  // The call's peer is the call itself on this host's loopback address, and it hears only the host
  // that it was told.
  const IPAddressPort call{INADDR_LOOPBACK, engine.StartCall(1, {}, ALaw()).port};
  engine->SetSenderRemoteAddress(1, call);
  if (!room.Hears(440)) {
    state.SkipWithError("The call has no sound");
  }
  for ([[maybe_unused]] auto iteration : state) {
    const std::clock_t before = std::clock();
    std::this_thread::sleep_for(kLength);
    const double used = static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
    state.counters["percent_of_core"] = 100 * used / kLength.count();
  }
}
BENCHMARK_CAPTURE(TwoWayStream, Wave, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(TwoWayStream, DirectSound, true)->Iterations(1)->Unit(benchmark::kSecond);

/// Keeps three frames with a wave device; `refill` is given each one that is done.
template <typename Refill>
void RunQueue(SoundDirection direction, std::string_view device, int frames, Refill refill) {
  std::array<std::array<uint8_t, kFrameSize>, 3> memory{};
  std::array<WaveHeader, 3> headers;
  AutoResetEvent done;
  WaveQueue queue(direction, done);
  for (size_t i = 0; i < headers.size(); ++i) {
    headers[i].data = memory[i];
    queue.Submit(headers[i]);
  }
  queue.Open(device, GetEngineFormat(), {});
  AwaitSoundWorker();
  const bool open = queue.IsOpen();
  for (int frame = 0; open && frame < frames; ++frame) {
    WaveHeader& header = headers[frame % headers.size()];
    while (!header.done) {
      done.Wait();
    }
    refill(frame, header.data);
    queue.Submit(header);
  }
}

/// A click is queued for playback and found again in a captured frame. With ideal hardware it would
/// wait for the two frames before it and for the end of the frame that catches it; the rest is what
/// the platform layer, SDL and the server add in both directions together. The aim is 40 ms.
void AddedDelay(benchmark::State& state) {
  constexpr int kFrames = 100;
  constexpr int kClickEvery = 8;
  constexpr int16_t kClick = 20000;
  constexpr Milliseconds kSampleTime(1000.0 / kSampleRate);
  SoundRoom room;
  room.UseInThisProcess();
  SoundRoom::DropExtraBuffering();
  std::atomic<Clock::time_point> queued;
  std::vector<double> added;
  const auto play = [&](int frame, std::span<uint8_t> pcm) {
    const bool click = frame % kClickEvery == kClickEvery - 1;
    SetSample(pcm, 0, click ? kClick : 0);
    if (click) {
      queued = Clock::now();
    }
  };
  const auto listen = [&](int /*frame*/, ByteView pcm) {
    const Samples heard = FromPcm(pcm);
    if (const auto click = std::ranges::find(heard, kClick); click != heard.end()) {
      const Milliseconds ideal = kSampleTime * (2 * kFrameSamples + (heard.end() - click));
      const Milliseconds waited = Clock::now() - queued.load();
      added.push_back((waited - ideal).count());
    }
  };
  for ([[maybe_unused]] auto iteration : state) {
    const std::jthread speaker(
        [&] { RunQueue(SoundDirection::kPlayback, SoundRoom::kMouth, kFrames, play); });
    RunQueue(SoundDirection::kCapture, SoundRoom::kMicrophone, kFrames, listen);
  }
  if (added.empty()) {
    state.SkipWithError("No click was heard");
    return;
  }
  std::ranges::sort(added);
  state.counters["median_added_ms"] = added[added.size() / 2];
}
BENCHMARK(AddedDelay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velafon::test
