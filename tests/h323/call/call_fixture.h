#pragma once

#include <gmock/gmock.h>

#include "call/call_notification.h"
#include "core/options.h"
#include "h323/q931/elements.h"
#include "h323/q931/message_type.h"
#include "h323/transport_address.h"
#include "tests/h323/call/scripted_peer.h"
#include "tests/h323/call/stand_in_phone.h"
#include "tests/support/ports.h"

namespace velafon::test {

using CallState = ProtocolH323CallState;

inline testing::Matcher<EndReason> EndedWith(
    H323CallEndReason reason, const testing::Matcher<std::string>& details = testing::_) {
  return testing::AllOf(testing::Field("code", &EndReason::code, static_cast<int32_t>(reason)),
                        testing::Field("details", &EndReason::details, details));
}

/// One call between the phone and a scripted peer on loopback, on a clock that stands still.
class H323CallFixture : public testing::Test, public H323Services {
 protected:
  static constexpr uint32_t kPeerPort = 1721;

  H323CallFixture() {
    StartLogging();
    phone.Listen();
  }

  ProtocolH323Call& Call() const { return *phone.newest; }

  void Await(const std::function<bool()>& condition) {
    ASSERT_TRUE(loop.RunUntil(condition)) << logText;
  }

  void AwaitState(CallState state) {
    Await([&] { return phone.newest && Call().GetState() == state; });
  }

  /// Returns the SETUP.
  Q931MessagePtr DialPeer(const std::string& address = "H323:IP:127.0.0.1:1721") {
    peer->signalling.Listen({INADDR_LOOPBACK, kPeerPort});
    phone.Dial(address);
    return peer->ExpectQ931(kQ931Setup);
  }

  void OfferEarlyH245(uint8_t messageType = kQ931Alerting) {
    const uint32_t port = peer->control.Listen({INADDR_LOOPBACK, 0});
    peer->OfferEarlyH245(messageType, {INADDR_LOOPBACK, port});
  }

  void RingPhone(std::string_view setup = "slow.01.SETUP") {
    peer->signalling.Connect({INADDR_LOOPBACK, kCallSignallingPort});
    peer->Say(setup);
    peer->ExpectQ931(kQ931Alerting);
    AwaitState(CallState::kIncomingCall);
  }

  void ConnectControlChannel() {
    const ASN1ValuePtr connect = GetUserInformation(*peer->ExpectQ931(kQ931Connect));
    peer->control.Connect(
        GetTransportAddress(GetMessageBody(connect)["connect"]["h245Address"]).value());
  }

  /// Takes a new call as far as `state`, which is one of those before the hang-up. The phone is
  /// slave, so that it opens no channel before the peer does.
  void Reach(CallState state) {
    if (state == CallState::kOutgoingCall || state == CallState::kAwaitingConnect) {
      DialPeer();
      if (state == CallState::kAwaitingConnect) {
        OfferEarlyH245();
        peer->StartUp(MasterSlaveStatus::kSlave);
      }
    } else if (state == CallState::kNull) {
      peer->signalling.Connect({INADDR_LOOPBACK, kCallSignallingPort});
    } else {
      ReachAsCalledParty(state);
    }
    AwaitState(state);
  }

  void OpenAudio() {
    peer->Say("slow.11.openLogicalChannel");
    peer->AcceptChannel();
    Await([&] { return HasAudioBothWays(phone.newest); });
  }

  /// Waits for the call to be gone, and checks that nothing of it is left.
  EndReason AwaitEnd() {
    Await([&] { return !phone.newest && !phone.endings.empty(); });
    peer.emplace();
    loop.RunPending();
    EXPECT_EQ(driver.GetProtocolCount(), 2) << driver.DumpProtocols();
    EXPECT_EQ(Protocol::GetLiveCount(), 2) << Protocol::DumpAll();
    EXPECT_EQ(engine->GetSessionCount(), 0);
    Await([&] { return CountOpenDescriptors() <= descriptors_ && timers.GetTimerCount() == 0; });
    EXPECT_EQ(phone.notifications.back(), kCallEnded);
    EXPECT_EQ(phone.notifications.end()[-2], kCallDestroyed);
    return std::exchange(phone.endings, {}).back();
  }

  std::optional<ScriptedPeer> peer{std::in_place};

 private:
  void SetUp() override { descriptors_ = CountOpenDescriptors(); }

  void ReachAsCalledParty(CallState state) {
    GetOptions().UseGatekeeper = phone.registered = state == CallState::kAwaitingAdmission;
    RingPhone();
    if (state >= CallState::kAwaitingAdmission) {
      EXPECT_TRUE(Call().Accept());
    }
    if (state >= CallState::kStartingH245) {
      ConnectControlChannel();
    }
    if (state == CallState::kOperational) {
      peer->StartUp(MasterSlaveStatus::kSlave);
    }
  }

  size_t descriptors_ = 0;
};

}  // namespace velafon::test
