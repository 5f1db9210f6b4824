/*
 * Drives the whole engine with hand-clocked sound hardware and a peer on the network. The fixture
 * listens to a session and collects its events, which TakeEvents hands over and clears. The tests
 * follow a call from opening to release, then cover senders' modes, leaks over many calls, a lack
 * of ports, a restart with other devices and the DirectSound option. They expect exact port
 * numbers, so each call has to give its ports back.
 */
#include "media/multimedia_engine.h"

#include <gmock/gmock.h>

#include "core/options.h"
#include "core/profile.h"
#include "tests/sound/hand_clocked_sound.h"
#include "tests/sound/rtp_peer.h"
#include "tests/sound/running_engine.h"
#include "tests/support/core_services.h"
#include "tests/support/ports.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint32_t kCall = 7;

// hardware_ is declared before engine_, so it exists before the engine starts and is destroyed
// after it.
class Engine : public testing::Test, public IMediaSessionListener {
 protected:
  void OnMediaSessionEvent(MediaEventCode event, CMediaSession& /*session*/) override {
    events_.push_back(event);
  }

  // Leaves the vector empty, so each expectation sees only the events since the last take.
  std::vector<MediaEventCode> TakeEvents() { return std::exchange(events_, {}); }

  std::vector<MediaEventCode> events_;
  HandClockedSound hardware_;
  RunningEngine engine_;
  RtpPeer peer_;
};

TEST_F(Engine, SessionTellsItsListenersOfEachStep) {
  engine_->OpenCallSession(kCall);
  engine_->FindSession(kCall)->AddListener(this);
  // Enabling succeeds before the sender exists and is no start yet. The two directions are enabled
  // in opposite orders here, one before its endpoint is created and one after.
  EXPECT_TRUE(engine_->EnableSender(kCall, true));
  engine_->CreateReceiver(kCall);
  engine_->CreateSender(kCall);
  engine_->EnableReceiver(kCall, true);
  EXPECT_THAT(TakeEvents(), IsEmpty()) << "Nothing starts without a codec";
  // Receiver and sender share one socket pair: RTP on 50000 and control on the next port, 50001.
  EXPECT_EQ(engine_->GetReceiverLocalAddress(kCall), engine_->GetSenderLocalAddress(kCall));
  EXPECT_EQ(engine_->GetReceiverLocalControlAddress(kCall).port, 50001U);

  engine_->SetReceiverCodec(kCall, ALaw());
  engine_->EnableReceiver(kCall, true);
  EXPECT_THAT(TakeEvents(), ElementsAre(MEDIA_EVENT_CHANGED, MEDIA_EVENT_STARTED));
  // Closing the receiver is reported as a change, not a stop, and the session still counts as
  // started without it.
  engine_->CloseReceiver(kCall);
  EXPECT_THAT(TakeEvents(), ElementsAre(MEDIA_EVENT_CHANGED));
  EXPECT_FALSE(engine_->HasReceiver(kCall));
  EXPECT_TRUE(engine_->IsAnySessionStarted());

  engine_->SetSenderCodec(kCall, ULaw());
  engine_->StartSession(kCall);
  EXPECT_TRUE(engine_->IsSenderStarted(kCall));
  engine_->StopSession(kCall);
  EXPECT_FALSE(engine_->IsSenderStarted(kCall) || engine_->IsAnySessionStarted());

  // Drops the events of the start and stop above, so that only those of the release are compared.
  TakeEvents();
  engine_->ReleaseCallSession(kCall);
  EXPECT_THAT(TakeEvents(),
              ElementsAre(MEDIA_EVENT_CHANGED, MEDIA_EVENT_STOPPED, MEDIA_EVENT_CLOSED));
  // || goes on only while the results are false, so passing means that all four calls refused the
  // released id.
  EXPECT_FALSE(engine_->EnableReceiver(kCall, true) || engine_->CreateSender(kCall) ||
               engine_->SetSenderCodec(kCall, ALaw()) || engine_->HasSender(kCall));
  EXPECT_EQ(engine_->GetSenderLocalAddress(kCall), IPAddressPort());
}

TEST_F(Engine, ModeReachesEarlierAndLaterSenders) {
  const Ref<CMediaSession> session = engine_->CreateSession(kCall);
  const Ref<CRTPSender> earlier = session->CreateSender();
  // The session passes the mode to the sender it has and keeps it for those created later. A
  // second sender does not take the first one's place in GetSender.
  session->SetMode(1);
  EXPECT_TRUE(earlier->IsModeSet());
  EXPECT_TRUE(session->CreateSender()->IsModeSet());
  EXPECT_EQ(session->GetSender(), earlier);
}

TEST_F(Engine, AThousandCallsLeaveNoSessionOrDescriptorBehind) {
  // Counted after the fixture is built, so the sockets of the peer are part of the baseline.
  const size_t descriptors = CountOpenDescriptors();
  for (uint32_t id = 1; id <= 1000; ++id) {
    // A pair left open by the previous call would push this one on to a higher port.
    ASSERT_EQ(engine_.StartCall(id, peer_.GetAddress(), ALaw()).port, 50000U);
    engine_->ReleaseCallSession(id);
  }
  EXPECT_EQ(engine_->GetSessionCount(), 0U);
  EXPECT_EQ(CountOpenDescriptors(), descriptors);
}

TEST_F(Engine, WithoutFreePortsCreationFailsAndTheLogSaysWhy) {
  CoreServices services;
  services.StartLogging();
  // Call 1 takes 50000 and 50001, which leaves 50002 without a partner inside the range.
  GetOptions().RTPportsRangeEnd = 50002;
  engine_.StartCall(1, peer_.GetAddress(), ALaw());
  engine_->OpenCallSession(kCall);
  EXPECT_FALSE(engine_->CreateReceiver(kCall) || engine_->CreateSender(kCall));
  EXPECT_FALSE(engine_->HasReceiver(kCall));
  EXPECT_THAT(services.logText,
              testing::HasSubstr("from 50000 to 50002 can be bound on any address: "
                                 "Address already in use"));

  // The failure does not stick: the same session gets its receiver once the ports are free.
  engine_->ReleaseCallSession(1);
  EXPECT_TRUE(engine_->CreateReceiver(kCall));
  services.loop.RunPending();  // The devices stop while the log is there.
}

TEST_F(Engine, ARestartChangesDevicesAndLeavesTheCallsSenderHarmless) {
  EXPECT_FALSE(engine_->SendDTMFTone('1'));
  engine_.StartCall(kCall, peer_.GetAddress(), ALaw());
  EXPECT_TRUE(engine_->SendDTMFTone('1'));
  // This reference keeps the sender alive past the shutdown, as a caller might. It must then
  // refuse to work and report an empty address.
  const Ref<CRTPSender> sender = engine_->FindSession(kCall)->GetSender();

  // A second shutdown in a row succeeds too. The first has also saved the codec list, hence the
  // two items in the profile.
  EXPECT_TRUE(engine_->Shutdown() && engine_->Shutdown());
  EXPECT_EQ(GetProfileInt("AudioPreferences", "Items", 0), 2);
  EXPECT_FALSE(engine_->GetCaptureDevice() || engine_->GetPlaybackDevice());
  EXPECT_FALSE(sender->Start() || sender->SetCodec(ULaw()));
  EXPECT_EQ(sender->GetLocalAddress(), IPAddressPort());

  // The new names take effect because they are set before Initialize and the next call.
  GetOptions().AudioRecording = "First";
  GetOptions().AudioPlayback = "Second";
  engine_->Initialize();
  engine_.StartCall(kCall, peer_.GetAddress(), ALaw());
  EXPECT_EQ(hardware_.GetOpenDevice(SoundDirection::kCapture), "First");
  EXPECT_EQ(hardware_.GetOpenDevice(SoundDirection::kPlayback), "Second");
}

TEST_F(Engine, DirectSoundIsLoadedOnlyWhereBothDirectionsHaveADevice) {
  WriteProfileInt("Options\\Sound", "UseDirectSound", 1);
  GetOptions().Load();
  EXPECT_TRUE(GetOptions().UseDirectSound);

  // The profile still asks for DirectSound, but loading turns the option off when one direction
  // has no device. The capture list then lacks even its "System default" entry.
  hardware_.SetDeviceNames(SoundDirection::kCapture, {});
  GetOptions().Load();
  EXPECT_FALSE(GetOptions().UseDirectSound);
  EXPECT_THAT(engine_->GetDeviceNames(AudioDeviceType::kWaveCapture), IsEmpty());
}

}  // namespace
}  // namespace velafon::test
