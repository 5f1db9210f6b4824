#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "call/phone_client.h"
#include "core/protocol.h"
#include "sip/stack/sip_core.h"
#include "tests/sound/hand_clocked_sound.h"
#include "tests/sound/running_engine.h"
#include "tests/support/core_services.h"

namespace velafon::test {

/// The least call manager that the SIP stack can run under. It notes what each call says.
class RecordingSIPHost final : public Protocol, public ISIPHost {
 public:
  struct CallRecord {
    SessionInfo info;
    /// Each status that the host saw, once.
    std::vector<std::string> statuses;
    std::vector<uint32_t> notifications;
    std::optional<EndReason> end;
  };

  RecordingSIPHost() : Protocol("RecordingSIPHost") {}

  void AttachIncomingCall(std::unique_ptr<CProtocolCall> call) override { Attach(std::move(call)); }
  bool IsClosing() const override { return closing; }
  bool HasRoomForCall() const override { return roomForCall; }
  void CheckExitReady() override { ++exitChecks; }

  ProtocolId Attach(std::unique_ptr<CProtocolCall> call);

  std::map<ProtocolId, CallRecord> calls;
  /// The calls that were announced as incoming.
  std::vector<ProtocolId> incoming;
  size_t endedCount = 0;
  bool autoAccept = false;
  /// Runs as the host hears of each incoming call.
  std::function<void()> onIncomingCall;
  bool closing = false;
  bool roomForCall = true;
  int exitChecks = 0;

 private:
  bool DispatchToEntities(EventPtr& event) override;
};

/// A SIP stack on 127.0.0.1:5060 with its host, the hand-advanced clock and hand-clocked sound.
class BareSIPPhone : public CoreServices, private IPhoneClient {
 public:
  /// The tone that the microphone hears while the phone speaks.
  static constexpr int kVoiceHz = 1000;

  BareSIPPhone() = default;
  ~BareSIPPhone() override;

  /// Brings the stack up with the options as they are now.
  void Start();

  /// 0 if no call was made.
  ProtocolId Dial(std::string_view address);

  /// The call must still exist.
  static CProtocolCall& Call(ProtocolId id) { return *CProtocolCall::FindCall(id); }

  /// These wait with the clock standing still.
  ProtocolId AwaitIncomingCall();
  [[nodiscard]] bool AwaitStatus(ProtocolId id, std::string_view status);
  /// Waits until the call's status is this one, even if it was seen before.
  [[nodiscard]] bool AwaitStatusNow(ProtocolId id, std::string_view status);
  std::string AwaitEndText(ProtocolId id);

  /// Lets the microphone hear a tone until `done`.
  [[nodiscard]] bool SpeakUntil(const std::function<bool()>& done);
  /// The same a frame at a time at the true pace, for a peer that plays what it hears in time.
  [[nodiscard]] bool SpeakInRealTimeUntil(const std::function<bool()>& done);
  [[nodiscard]] bool Hears(int hz);
  /// Lets the speaker play a frame, and tells whether it has that pitch.
  [[nodiscard]] bool PlaysNow(int hz);
  /// Whether the speaker comes to play what the microphone hears.
  [[nodiscard]] bool HearsEcho();

  HandClockedSound sound;
  RunningEngine engine;
  RecordingSIPHost* host = nullptr;
  /// What the user was told about the registration.
  std::vector<std::string> alerts;

 private:
  void OnInitialized() override {}
  void OnCallCreated(ProtocolId /*callId*/) override {}
  void OnIncomingCall(ProtocolId /*callId*/) override {}
  void OnCallAccepted(ProtocolId /*callId*/) override {}
  void OnCallUpdated(ProtocolId /*callId*/) override {}
  void OnCallDestroyed(ProtocolId /*callId*/) override {}
  void OnCallEnded(ProtocolId /*callId*/, const EndReason& /*reason*/) override {}
  void OnReadyToExit() override {}
  void OnGatekeeperRegistrationStatus(std::string_view /*text*/, bool /*alert*/) override {}
  void OnSIPProxyRegistrationStatus(std::string_view text, bool /*alert*/) override {
    alerts.emplace_back(text);
  }

  SubsystemRegistration clientRegistration_{kPhoneClientName, this};
  size_t incomingTaken_ = 0;
};

}  // namespace velafon::test
