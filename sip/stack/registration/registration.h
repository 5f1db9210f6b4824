#pragma once

#include <optional>
#include <string>

#include "core/protocol.h"
#include "sip/stack/digest/digest_client.h"
#include "sip/stack/packet/packet_events.h"
#include "sip/stack/registration/registration_settings.h"
#include "sip/stack/sip_registration.h"

namespace velafon {

class CEntitySIPRegistration;

/// Keeps the address of record registered with the outbound proxy (RFC 3261, 10.2). It removes all
/// bindings when the phone starts, when the account changes and when the phone exits. One REGISTER
/// is under way at a time, and each attempt answers one challenge.
class CProtocolSIPRegistration final : public Protocol, public ISIPRegistration {
 public:
  CProtocolSIPRegistration(ISIPRegistrationListener& listener, std::string name);

  void Initialize() override;

  void Kick() override;
  void OnExit() override;
  void Deliver(EventPtr event) override;
  void Disconnect() override;
  std::string GetStatusText() const override { return {}; }
  std::string_view GetRealm() const override { return realm_; }
  bool IsRegistered() const override { return state_ == State::kRegistered; }
  bool IsRegistering() const override { return state_ == State::kRegistering; }
  bool IsUnregistering() const override { return state_ == State::kUnregistering; }
  bool IsFailed() const override { return state_ == State::kFailed; }

  /// The timer has run out: for a refresh, a retry, or the end of the wait that the registrar
  /// asked for.
  void Refresh();

  /// The REGISTER timed out or could not be sent.
  void OnTransactionFailure();

 private:
  enum class State {
    kNotRegistered,
    kRegistering,
    kRegistered,
    kFailed,
    kUnregistering,
    kStarting
  };

  void StartAfresh();
  void StartAttempt(State state);
  void SendRegister();
  Ref<CPacketOutSIP2> MakeREGISTER();
  std::string GetContactURI() const;
  SIPTransport GetTransport() const;

  bool IsAwaitedResponse(const CPacketSIP2& response) const;
  void OnDataFromNetwork(const CPacketSIP2& response);
  void AnswerChallenge(const CPacketSIP2& response);
  uint32_t GetGrantedSeconds(const CPacketSIP2& response) const;
  static std::optional<uint32_t> GetRetryAfterSeconds(const CPacketSIP2& response);
  void OnRegistered(uint32_t expirySeconds);
  void OnFailed();
  void OnDeferred(uint32_t retryAfterSeconds);
  void WaitAsAsked(uint32_t retryAfterSeconds);
  /// With a Retry-After, the next REGISTER waits for it.
  void OnUnregistered(std::optional<uint32_t> retryAfterSeconds = std::nullopt);
  void NotifyListener(SIPRegistrationEvent event);

  ISIPRegistrationListener* listener_;
  CEntitySIPRegistration& entity_;
  std::optional<SubsystemRegistration> subsystem_;
  State state_ = State::kStarting;
  SIPRegistrationSettings active_ = SIPRegistrationSettings::Load();
  const std::string callId_;
  std::string localTag_;
  uint32_t cseq_ = 0;
  CDigestClient digest_;
  bool challengeAnswered_ = false;
  std::string realm_;
  /// After a refused REGISTER or removal of the bindings, the timer runs until the time that the
  /// server's Retry-After gave.
  bool awaitingRetryAfter_ = false;
  /// New settings came during that wait.
  bool kickedDuringWait_ = false;
  bool exiting_ = false;
};

}  // namespace velafon
