// The whole engine on SDL and a PulseAudio server, in true time.

#include <gmock/gmock.h>

#include "core/options.h"
#include "tests/sound/rtp_peer.h"
#include "tests/sound/running_engine.h"
#include "tests/sound/sound_room.h"
#include "tests/support/capture.h"
#include "tests/support/manual_loop.h"
#include "tests/support/ports.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr uint32_t kCall = 7;
// As long as 24 packets of 20 ms, so gaps between packets would fall inside the stretch.
constexpr std::chrono::milliseconds kLongStretch(480);

// The parameter selects DirectSound or wave devices, so each test runs once with either.
class RealSound : public testing::TestWithParam<bool> {
 protected:
  // engine_ is constructed before this body runs, so a restart is needed for the room and the
  // option to take effect.
  RealSound() {
    room_.UseInThisProcess();
    GetOptions().UseDirectSound = GetParam();
    Restart();
  }

  void Restart() {
    engine_->Shutdown();
    engine_->Initialize();
  }

  /// Waits until the call has sent some more packets.
  bool SendsOn() {
    const size_t before = peer_.GetPackets().size();
    return WaitUntil([&] { return peer_.GetPackets().size() > before; });
  }

  ManualLoop loop_;
  SoundRoom room_;
  RunningEngine engine_;
  RtpPeer peer_;
};

INSTANTIATE_TEST_SUITE_P(, RealSound, testing::Bool(),
                         [](const auto& run) { return run.param ? "DirectSound" : "Wave"; });

TEST_P(RealSound, TheMicrophoneLeavesAsSteadyRtp) {
  const CodecInfo& codec = GetParam() ? ULaw() : ALaw();
  // Starts before the call, so that the packet with timestamp 0 is in the file.
  Capture capture;
  room_.Speak(440);
  engine_.StartCall(kCall, peer_.GetAddress(), codec);
  EXPECT_TRUE(peer_.Hears({440}, kLongStretch));
  engine_->ReleaseCallSession(kCall);

  CaptureFile file = capture.Stop();
  const std::vector<CaptureFile::Row> packets =
      file.DecodeAs("udp.port==50000,rtp")
          .Fields("udp && !_ws.malformed", {"rtp.seq", "rtp.ssrc", "rtp.timestamp", "rtp.p_type",
                                            "rtp.version", "rtp.marker", "udp.length"});
  ASSERT_EQ(packets.size(), peer_.GetPackets().size());
  for (size_t i = 0; i < packets.size(); ++i) {
    // The first sequence number may be any, and the count wraps: 65535 is followed by 0. The
    // timestamp starts at 0 and grows by 160 samples a packet. The length of 180 is 8 octets of
    // UDP header, 12 of RTP header and 160 of payload.
    ASSERT_THAT(packets[i], ElementsAre(std::to_string((std::stoul(packets[0][0]) + i) % 0x10000),
                                        packets[0][1], std::to_string(160 * i),
                                        GetParam() ? "0" : "8", "2", "0", "180"));
  }
}

TEST_P(RealSound, RtpComesOutOfTheSpeakerWhateverElseArrives) {
  const IPAddressPort call = engine_.StartCall(kCall, peer_.GetAddress(), ALaw());
  RtpPeer otherCodec;
  // u-law packets sent to a call that is set to A-law.
  otherCodec.Speak(1230, call, ULaw());
  // The length alternates between 0 and 11 octets, one short of an RTP header. The thread is
  // declared after otherCodec, so it is stopped and joined before the peer it sends from goes
  // away.
  const std::jthread runts([&](const std::stop_token& stop) {
    for (size_t length = 0; !stop.stop_requested(); length = (length + 11) % 22) {
      otherCodec.Send(Bytes(length, 8), call);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  peer_.Speak(710, call, ALaw());
  EXPECT_TRUE(room_.Hears({710}, kLongStretch));
}

TEST_P(RealSound, AConferenceHearsBothCallersAndBothHearIt) {
  GetOptions().EnableConferenceMode = 1;
  RtpPeer second;
  room_.Speak(440);
  // The callers use different codecs and tones, so the mix shows that each stream is decoded by
  // its own codec.
  peer_.Speak(710, engine_.StartCall(1, peer_.GetAddress(), ALaw()), ALaw());
  second.Speak(1230, engine_.StartCall(2, second.GetAddress(), ULaw()), ULaw());
  EXPECT_TRUE(room_.Hears({710, 1230}));
  EXPECT_TRUE(peer_.Hears(440));
  EXPECT_TRUE(second.Hears(440));

  // Stopping one call must leave the speaker to the other.
  engine_->StopSession(1);
  EXPECT_TRUE(room_.Hears(1230));
}

TEST_P(RealSound, DevicesAreChosenByTheirListedNames) {
  // The wave list puts "System default" in front of the real devices; the DirectSound list has the
  // real ones alone.
  EXPECT_THAT(engine_->GetDeviceNames(AudioDeviceType::kWaveCapture),
              ElementsAre("System default", SoundRoom::kMicrophone));
  EXPECT_THAT(engine_->GetDeviceNames(AudioDeviceType::kDirectSoundPlayback),
              UnorderedElementsAre(SoundRoom::kSpeaker, SoundRoom::kMouth));

  // What is played to kMouth comes back through the microphone, so the peer hears its own 710 Hz
  // only if this device was opened. The recording name matches no device, and recording has to
  // work regardless.
  GetOptions().AudioPlayback = SoundRoom::kMouth;
  GetOptions().AudioRecording = "Unplugged headset";
  Restart();
  peer_.Speak(710, engine_.StartCall(kCall, peer_.GetAddress(), ULaw()), ULaw());
  EXPECT_TRUE(peer_.Hears(710));
}

TEST_P(RealSound, ACallOutlivesItsDevicesAndTheNextFindsThemAgain) {
  room_.Speak(440);
  peer_.Speak(710, engine_.StartCall(1, peer_.GetAddress(), ALaw()), ALaw());
  ASSERT_TRUE(peer_.Hears(440));
  room_.Vanish();
  // The call goes on sending without its devices, and what it sends is silence.
  EXPECT_TRUE(peer_.HearsSilence());
  engine_->ReleaseCallSession(1);

  engine_.StartCall(2, peer_.GetAddress(), ALaw());
  // The device runs until its loop hears that the hardware would not open.
  EXPECT_TRUE(loop_.RunUntil([this] { return !engine_->GetCaptureDevice()->IsStarted(); }));
  EXPECT_FALSE(engine_->SendDTMFTone('1'));
  engine_->ReleaseCallSession(2);

  SoundRoom newRoom;
  newRoom.UseInThisProcess();
  // The peer still speaks to the address of call 1. It is heard because this call gets the same
  // ports again.
  engine_.StartCall(3, peer_.GetAddress(), ALaw());
  EXPECT_TRUE(newRoom.Hears(710));
  // newRoom is destroyed before engine_, so the call must end here.
  engine_->ReleaseCallSession(3);
}

// Above all for ThreadSanitizer: everything the window can do, while both audio threads work.
TEST_P(RealSound, SurvivesEveryChangeDuringTrafficAndKeepsNoDescriptor) {
  room_.Speak(440);
  const size_t descriptors = CountOpenDescriptors();
  for (int round = 0; round < 2; ++round) {
    peer_.Speak(710, engine_.StartCall(kCall, peer_.GetAddress(), ALaw()), ALaw());
    for (const CodecInfo* codec : {&ULaw(), &ALaw(), &ULaw(), &ALaw()}) {
      // Waits for fresh packets, so that each round of changes meets running traffic.
      ASSERT_TRUE(SendsOn());
      const Ref<CMediaSession> session = engine_->FindSession(kCall);
      engine_->SetReceiverCodec(kCall, *codec);
      engine_->SetSenderCodec(kCall, *codec);
      engine_->SetSenderRemoteAddress(kCall, peer_.GetAddress());
      engine_->SendDTMFTone('7');
      // The payload types are 0 and 8, so the mode switches between zero and nonzero.
      session->SetMode(codec->payloadType);
      session->GetReceiver()->GetLossPercent();
      session->GetReceiver()->ResetStatistics();
      session->Stop();
      // The second call starts while the first is stopped and ends after it has resumed, so the
      // work passes from one to the other and back.
      engine_.StartCall(kCall + 1, peer_.GetAddress(), *codec);
      session->Start();
      engine_->ReleaseCallSession(kCall + 1);
    }
    // No call is released by hand in this round. The restart has to end it and give its sockets
    // back, as the count below proves.
    Restart();
  }
  EXPECT_EQ(CountOpenDescriptors(), descriptors);
}

// No room is set up here. The playback device counts as started, and the peer gets silence.
TEST(DummySound, ACallSendsSilence) {
  const RunningEngine engine;
  RtpPeer peer;
  engine.StartCall(kCall, peer.GetAddress(), ULaw());
  EXPECT_TRUE(peer.HearsSilence());
  EXPECT_TRUE(engine->GetPlaybackDevice()->IsStarted());
}

}  // namespace
}  // namespace velafon::test
