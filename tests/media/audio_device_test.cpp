// Both device families on hardware that the test clocks, so that every sample can be checked.

#include <gmock/gmock.h>

#include "core/audio_levels.h"
#include "core/options.h"
#include "media/codec_list.h"
#include "media/dtmf_tone.h"
#include "media/g711.h"
#include "media/sound_in_device.h"
#include "media/sound_out_device.h"
#include "media/wave_in_device.h"
#include "media/wave_out_device.h"
#include "platform/detached_thread.h"
#include "tests/sound/hand_clocked_sound.h"
#include "tests/sound/rtp_peer.h"
#include "tests/support/manual_loop.h"
#include "tests/support/wait.h"

namespace velafon::test {
namespace {

using testing::Each;
using testing::ElementsAre;

constexpr auto kCapture = SoundDirection::kCapture;
constexpr auto kPlayback = SoundDirection::kPlayback;

// Gives the octets that the far end should see: one for each sample, which is why octet counts
// below are compared with sample counts.
Bytes Encode(const Samples& samples) {
  return ToBytes(CG711ULawCodec().Encode(ToPcm(samples)).GetData());
}

/// The far end of one call. It always sends the same sample, and keeps what it is sent.
struct Caller final : IRTPPayloadSource, IRTPPayloadSink {
  explicit Caller(int16_t sample = 0) : frame(Encode(Samples(kFrameSamples, sample))) {}

  // An empty buffer is filled with one frame. Being asked again with a buffer that already holds
  // something means that the frame has been taken, so it is counted then and the asking ends.
  bool ReceivePayload(CSampleBuffer& collected) override {
    if (!collected.IsEmpty()) {
      ++framesTaken;
      return false;
    }
    collected = frame;
    return true;
  }

  void SendPayload(const CSampleBuffer& payload) override {
    AppendBytes(received, payload.GetData());
    // Stored after the octets are in place, because the test's thread watches this count and reads
    // the octets once it has the expected value.
    octetsReceived = received.size();
  }

  bool IsModeSet() const override { return false; }

  // Waits for exactly that many octets. Too few or too many run into the time limit and give an
  // empty result, which makes the caller's comparison fail.
  Bytes WaitFor(size_t octets) const {
    return WaitUntil([&] { return octetsReceived == octets; }) ? received : Bytes();
  }

  CSampleBuffer frame;
  std::atomic<size_t> framesTaken = 0;
  Bytes received;
  std::atomic<size_t> octetsReceived = 0;
};

// Counts what passes through, before any replacement, and leaves the sound as it is while the
// replacement is empty.
struct Tap final : IAudioTap {
  void Process(CSampleBuffer& buffer) override {
    bytesSeen += buffer.GetLength();
    if (!replacement.IsEmpty()) {
      buffer = replacement;
    }
  }

  CSampleBuffer replacement;
  std::atomic<size_t> bytesSeen = 0;
};

class Devices : public testing::Test {
 protected:
  // Replaces both devices, so streams of the earlier pair do not belong to the new one. The flag
  // chooses the DirectSound family, otherwise the Wave family.
  void Make(bool directSound, const std::string& name = "") {
    if (directSound) {
      speaker_ = MakeRef<CSoundOutDevice>(name);
      microphone_ = MakeRef<CSoundInDevice>(name);
    } else {
      speaker_ = MakeRef<CWaveOutDevice>(name);
      microphone_ = MakeRef<CWaveInDevice>(name);
    }
  }

  static Ref<IAudioStream> Started(Ref<IAudioStream> stream) {
    stream->SetFormat(ULaw());
    stream->Start();
    return stream;
  }

  // The new caller becomes the last one, and that is the one by which Play keeps time.
  Ref<IAudioStream> Listen(int16_t sample) {
    IRTPPayloadSource& source = callers_.emplace_back(sample);
    return Started(speaker_->CreateStream(source));
  }

  Caller& Talk() {
    IRTPPayloadSink& sink = callers_.emplace_back();
    Started(microphone_->CreateStream(sink));
    return callers_.back();
  }

  /// Plays that much, each time waiting until the device has asked the last caller for more.
  Samples Play(size_t frames, size_t framesAtOnce = 1) {
    Samples played;
    while (played.size() < frames * kFrameSamples) {
      // Read before the hardware moves on, since the device may ask for more at once on its own
      // thread. With 4 frames, 2 at once, the loop runs twice and each time waits for the count to
      // rise by 2.
      const size_t taken = callers_.back().framesTaken;
      const Samples next = hardware_.Play(framesAtOnce * kFrameSamples);
      played.insert(played.end(), next.begin(), next.end());
      EXPECT_TRUE(WaitUntil([&] { return callers_.back().framesTaken == taken + framesAtOnce; }));
    }
    return played;
  }

  /// What is played once the frames that are with the hardware have gone.
  Samples PlayNextMix() {
    Play(3);
    return Play(1);
  }

  ManualLoop loop_;
  HandClockedSound hardware_;
  // A deque, because adding a caller leaves references to the earlier ones valid, and the streams
  // hold such references. It stands before the devices so that it is destroyed after them.
  std::deque<Caller> callers_;
  Tap tap_;
  Ref<IAudioDevice> speaker_;
  Ref<IAudioDevice> microphone_;
};

class EitherFamily : public Devices, public testing::WithParamInterface<bool> {
 protected:
  EitherFamily() { Make(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(, EitherFamily, testing::Bool(),
                         [](const auto& run) { return run.param ? "DirectSound" : "Wave"; });

TEST_P(EitherFamily, HoldsTheHardwareFromTheFirstStartToTheLastClose) {
  Make(GetParam(), "Second");
  EXPECT_FALSE(hardware_.GetOpenDevice(kPlayback));
  const auto first = Listen(0);
  const auto second = Listen(0);
  EXPECT_EQ(hardware_.GetOpenDevice(kPlayback), "Second");
  // The second start has stopped the first stream, yet the device stays in use until both streams
  // are closed.
  EXPECT_FALSE(first->IsStarted()) << "Only a conference has two calls at once";
  second->Close();
  EXPECT_TRUE(speaker_->IsStarted());
  first->Close();
  EXPECT_TRUE(speaker_->IsStarted()) << "It stops once the loop has sent what the call's end sent";
  loop_.RunPending();
  EXPECT_FALSE(hardware_.GetOpenDevice(kPlayback));
  EXPECT_NE(hardware_.GetClosingThread(), std::this_thread::get_id())
      << "Closing waits for the sound server, which the user-interface thread must not";
  // The families differ in what stopping an idle device returns: true for Wave, false for
  // DirectSound.
  EXPECT_EQ(speaker_->Stop(), !GetParam());

  speaker_->Close();
  // Closing is final, unlike stopping: the device cannot be started again.
  EXPECT_FALSE(speaker_->Start());

  Make(GetParam(), "second");
  Talk();
  // The name differs from the device's in its first letter's case, and that is enough for it not
  // to match.
  EXPECT_EQ(hardware_.GetOpenDevice(kCapture), "");
}

TEST_P(EitherFamily, OpensOnTheSoundWorkerWhileTheLoopGoesOn) {
  hardware_.HoldOpens();
  Listen(120);
  // From here on the worker is known to be inside the open call, so what follows really happens
  // while the hardware is opening.
  ASSERT_TRUE(hardware_.AwaitHeldOpen());
  bool fired = false;
  loop_.SetTimer(20, [&] { fired = true; });
  loop_.Advance(20);
  EXPECT_TRUE(fired);
  bool answered = false;
  std::jthread([&] { loop_.Post([&] { answered = true; }); }).join();
  loop_.RunPending();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(speaker_->PlayTone('1')) << "The device runs while its hardware opens";

  hardware_.ReleaseOpens();
  EXPECT_NE(hardware_.GetOpeningThread(), std::this_thread::get_id());
  loop_.RunPending();
  EXPECT_TRUE(speaker_->IsStarted());
  // Passes over three frames of initial silence and three of the tone requested above; the seventh
  // is the caller's again.
  Play(6);
  EXPECT_THAT(Play(1), Each(120));
}

TEST_P(EitherFamily, AStreamClosedWhileItsDeviceOpensLeavesNothingOpen) {
  hardware_.HoldOpens();
  const auto call = Listen(120);
  ASSERT_TRUE(hardware_.AwaitHeldOpen());
  call->Close();
  loop_.RunPending();
  EXPECT_FALSE(speaker_->IsStarted());
  hardware_.ReleaseOpens();
  EXPECT_FALSE(hardware_.GetOpenDevice(kPlayback));
  loop_.Settle();
  EXPECT_FALSE(speaker_->IsStarted());

  // Another sample value than the closed call's, so sound left over from that one would show.
  Listen(-120);
  EXPECT_THAT(PlayNextMix(), Each(-120));
}

/// Notes what a device tells its listeners.
struct DeviceEvents final : IAudioDeviceListener {
  void OnDeviceEvent(MediaEventCode event, IAudioDevice& /*device*/) override {
    seen.push_back(event);
  }

  std::vector<MediaEventCode> seen;
};

// The device of a call that ends stops when the loop next turns; a call that starts before then
// finds it stopped and started again, as it would have found it had it stopped at once.
TEST_P(EitherFamily, ACallThatStartsBeforeTheLastOnesDeviceStopsIsHeard) {
  DeviceEvents events;
  speaker_->AddListener(&events);
  Listen(120)->Close();
  Listen(-120);
  loop_.RunPending();
  EXPECT_TRUE(speaker_->IsStarted());
  EXPECT_THAT(events.seen,
              ElementsAre(MEDIA_EVENT_STARTED, MEDIA_EVENT_STOPPED, MEDIA_EVENT_STARTED));
  EXPECT_THAT(PlayNextMix(), Each(-120));
  // The listener is a local object and the speaker a member of the fixture, so it has to be taken
  // off before it goes out of scope.
  speaker_->RemoveListener(&events);
}

TEST_P(EitherFamily, AStageMayOutliveItsDevice) {
  const auto stage = Listen(0);
  // Drops the device while the stream lives on. The hardware is released at once, and the stream's
  // methods must then cope without a device.
  speaker_ = nullptr;
  EXPECT_FALSE(hardware_.GetOpenDevice(kPlayback));
  stage->SetFormat(ALaw());
  EXPECT_FALSE(stage->Start());
  EXPECT_EQ(IAudioStream::GetStateName(stage->GetState()), "Closed");
}

TEST_P(EitherFamily, OffersTheEnabledCodecsInTheUsersOrder) {
  CCodecList& list = GetCodecList();
  list.SetPreferences({list.GetPreferences()[1], list.GetPreferences()[0]});
  EXPECT_THAT(speaker_->GetSupportedCodecs(), ElementsAre(&ULaw(), &ALaw()));
  list.GetPreferences()[0]->SetEnabled(false);
  EXPECT_THAT(microphone_->GetSupportedCodecs(), ElementsAre(&ALaw()));
  // The first entry is still u-law here. It is enabled again before the order is reset, as the
  // list is shared with other tests.
  list.GetPreferences()[0]->SetEnabled(true);
  list.ResetPreferences();
}

TEST_P(EitherFamily, MixesAConference) {
  GetOptions().EnableConferenceMode = 1;
  Listen(0);  // A silent caller does not count as a voice.
  Listen(32124);
  // The first three frames were handed to the hardware as silence before the callers were mixed,
  // so the voice begins with the fourth.
  EXPECT_THAT(Play(3), Each(0));
  EXPECT_THAT(Play(1), Each(32124));
  EXPECT_EQ(GetAudioLevels().playback, 32124U);
  Listen(8316);
  // 32124 + 8316 = 40440 does not fit into 16 bits and is clipped to 32767.
  EXPECT_THAT(PlayNextMix(), Each(32767));
  const auto third = Listen(-8316);
  // The third voice is added to the clipped sum and the result is halved: (32767 - 8316) / 2 =
  // 12225. The fourth is then added without another halving, which gives 12345.
  EXPECT_THAT(PlayNextMix(), Each((32767 - 8316) / 2));
  Listen(120);
  EXPECT_THAT(PlayNextMix(), Each((32767 - 8316) / 2 + 120));
  third->Stop();
  // With that stream stopped, the caller with 120 becomes the third voice and gets the halving:
  // 32887 / 2 = 16443.
  EXPECT_THAT(PlayNextMix(), Each((32767 + 120) / 2));
}

TEST_P(EitherFamily, AToneReplacesTheCallsSoundAndEndsWithTheCall) {
  // A tone needs a running device; before the call starts it is refused.
  EXPECT_FALSE(speaker_->PlayTone('5'));
  const auto call = Listen(120);
  EXPECT_TRUE(speaker_->PlayTone('5'));
  Play(3);
  EXPECT_EQ(Play(3), FromPcm(GenerateDTMFTone('5').Split(3 * kFrameSize).GetData()));
  EXPECT_THAT(Play(1), Each(120));

  speaker_->PlayTone('5');
  call->Close();
  loop_.RunPending();
  Listen(-120);
  // The tone was asked for but not yet heard when its call ended. The next call must start with
  // the usual silence and then its own sound, with nothing of the tone.
  EXPECT_THAT(Play(3), Each(0));
  EXPECT_THAT(Play(3), Each(-120));
}

TEST_P(EitherFamily, CapturesEverySampleOnceHoweverTheHardwareDeliversIt) {
  const Caller& caller = Talk();
  const Samples speech = MakeTone(440, 8 * kFrameSamples);
  size_t recorded = 0;
  // The counts add up to 3840 samples, eight frames of 480. After 50 nothing is sent, after 1000
  // two frames (960) with 40 samples kept back, after 1900 three, and after 1920 four. The single
  // sample that follows must wait for the next 959.
  for (const size_t count : {50, 950, 900, 20, 1, 959, 960}) {
    hardware_.Record(SampleView(speech).subspan(recorded, count));
    recorded += count;
    const size_t whole = recorded / kFrameSamples * kFrameSamples;
    ASSERT_TRUE(WaitUntil([&] { return caller.octetsReceived == whole; }));
  }
  EXPECT_EQ(caller.WaitFor(speech.size()), Encode(speech));
}

TEST_P(EitherFamily, AToneReplacesTheMicrophone) {
  const Caller& caller = Talk();
  microphone_->PlayTone('#');
  // What is recorded still sets the pace: two frames in give two frames of tone out, and none of
  // the 1000s may come through.
  hardware_.Record(Samples(2 * kFrameSamples, 1000));
  EXPECT_EQ(caller.WaitFor(2 * kFrameSamples),
            Encode(FromPcm(GenerateDTMFTone('#').Split(2 * kFrameSize).GetData())));
}

TEST_P(EitherFamily, SendsNothingWhileMuted) {
  const Caller& caller = Talk();
  microphone_->SetTap(&tap_);
  GetOptions().Mute = true;
  GetAudioLevels().Reset();
  hardware_.Record(Samples(kFrameSamples, 1000));
  // Nothing reaches the caller while muted, so the tap is what shows that the frame has passed
  // through the device.
  ASSERT_TRUE(WaitUntil([this] { return tap_.bytesSeen == kFrameSize; }));
  microphone_->Stop();
  // While muted, the DirectSound family leaves the level at 0, whereas the Wave family still shows
  // the peak of the microphone.
  EXPECT_EQ(GetAudioLevels().capture, GetParam() ? 0U : 1000U);

  GetOptions().Mute = false;
  microphone_->Start();
  const Samples speech(kFrameSamples, 2000);
  hardware_.Record(speech);
  // The count has to match exactly, so this also proves that the muted frame was not sent late.
  EXPECT_EQ(caller.WaitFor(kFrameSamples), Encode(speech));
  EXPECT_EQ(GetAudioLevels().capture, 2000U);
}

TEST_P(EitherFamily, AMissingDeviceIsTriedAgainByTheNextStart) {
  hardware_.SetDeviceNames(kPlayback, {});
  const auto call = Listen(120);
  EXPECT_TRUE(call->IsStarted());
  EXPECT_TRUE(loop_.RunUntil([this] { return !speaker_->IsStarted(); }))
      << "The device hears on its loop that it did not open";
  EXPECT_TRUE(call->IsStarted());

  hardware_.SetDeviceNames(kPlayback, {"Headset"});
  // The stream has counted as started all along; starting it again is what makes the device try
  // its hardware once more.
  call->Start();
  EXPECT_THAT(PlayNextMix(), Each(120));
}

// A host that has run out of threads fails the device as if it were missing, and no more.
TEST_P(EitherFamily, ASoundWorkerThatCannotStartIsTriedAgainByTheNextStart) {
  // The lambda limits the refusal of threads to this one start; by the second start threads can be
  // created again.
  const auto call = [this] {
    const ThreadRefusal refusal;
    return Listen(120);
  }();
  EXPECT_TRUE(loop_.RunUntil([this] { return !speaker_->IsStarted(); }));
  EXPECT_TRUE(call->IsStarted());

  call->Start();
  EXPECT_THAT(PlayNextMix(), Each(120));
}

TEST_F(Devices, TheWaveSpeakerStartsItsMixFromTheTap) {
  Make(false);
  // The tap's frame of 7s is where the mix begins, and the caller's 120 is added to it, which
  // makes 127.
  tap_.replacement = CSampleBuffer(ToPcm(Samples(kFrameSamples, 7)));
  speaker_->SetTap(&tap_);
  Listen(120);
  Play(1);
  EXPECT_THAT(PlayNextMix(), Each(127));
}

TEST_F(Devices, TheRingSpeakerCatchesUpAcrossTheEndOfTheRing) {
  Make(true);
  Listen(120);
  // The hardware moves on two frames at a time, so the speaker has to refill both in one go before
  // single frames follow.
  Play(4, 2);
  Play(1);
  EXPECT_THAT(Play(3), Each(120));
}

TEST_F(Devices, PollingTheRingSpeakerMovesOnlyTheLevel) {
  const auto speaker = MakeRef<CSoundOutDevice>("");
  speaker_ = speaker;
  Listen(-8316);
  speaker->PollStreams();
  // The level is the magnitude of the peak, so -8316 counts as 8316. The silent frames afterwards
  // show that polling put nothing into the ring.
  EXPECT_EQ(GetAudioLevels().playback, 8316U);
  EXPECT_THAT(Play(3), Each(0));
}

}  // namespace
}  // namespace velafon::test
