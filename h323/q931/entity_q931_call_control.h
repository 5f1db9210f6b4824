#pragma once

#include <cstdint>
#include <optional>

#include "core/entity.h"
#include "core/entity_timer.h"
#include "h323/q931/call_state.h"
#include "h323/q931/primitive.h"

namespace velafon {

/// Keeps the Q.931 call state of a signalling connection. It sends the messages that the call asks
/// for, indicates those that fit the state, supervises the SETUP and the wait for the answer, and
/// answers STATUS ENQUIRY.
class EntityQ931CallControl : public Entity {
 public:
  /// T303 first covers the connection attempt, and starts again once the connection is up.
  EntityQ931CallControl(Protocol& protocol, uint32_t t303BeforeConnection,
                        uint32_t t303AfterConnection);

  Q931CallState GetCallState() const { return callState_; }
  void Reset();

  /// A message whose call reference is not the call's is answered as Q.931 clause 5.8.3 asks, and
  /// goes no further.
  bool HandleEvent(EventPtr& event) override;

 private:
  enum TimerCode : uint32_t { kSetupWait = 1, kT301 = 301, kT303 = 303, kT310 = 310 };

  const StateTableEntry* GetStateTable() const override;

  bool OnNull_Setup(EventPtr& event);
  bool OnNull_SetupRequest(EventPtr& event);
  bool OnNull_SetupWaitExpiry(EventPtr& event);
  bool OnCallInitiated_CallProceeding(EventPtr& event);
  bool OnCallInitiated_Alerting(EventPtr& event);
  bool OnCallInitiated_Progress(EventPtr& event);
  bool OnCallInitiated_ReleaseComplete(EventPtr& event);
  bool OnCallInitiated_T303Expiry(EventPtr& event);
  bool OnAnswerTimerExpiry(EventPtr& event);
  bool OnCallPresent_AlertingRequest(EventPtr& event);
  bool OnConnect(EventPtr& event);
  bool OnConnectRequest(EventPtr& event);
  bool OnReleaseComplete(EventPtr& event);
  bool OnReleaseRequest(EventPtr& event);
  bool OnStatusEnquiry(EventPtr& event);
  bool OnConnectResult(EventPtr& event);
  bool OnTransportError(EventPtr& event);

  bool IsOfThisCall(const Q931Message& message) const;
  void OnForeignMessage(const Q931Message& message);
  /// A reply that names the reference of the received message, as its other side.
  void Reply(const Q931Message& received, uint8_t type, uint8_t cause, Q931CallState state);

  void Enter(Q931CallState state);
  void SendRequestedMessage(EventPtr& request);
  void Indicate(Q931PrimitiveCode code);
  /// Whatever is received from the peer also ends the wait for an answer.
  void IndicateMessage(Q931PrimitiveCode code, EventPtr& message);
  /// Indicates the message and leaves the timers as they are.
  void PassUp(Q931PrimitiveCode code, EventPtr& message);
  void IndicateTransportFailure(int error);

  uint32_t t303BeforeConnection_;
  uint32_t t303AfterConnection_;
  Q931CallState callState_ = kCallStateNull;
  /// The reference, flag included, that the peer's messages of this call carry: known from the
  /// SETUP, whichever side sent it.
  std::optional<uint32_t> callReference_;
  bool connected_ = false;
  bool transportFailed_ = false;
  EntityTimer t303_{*this, kT303};
  /// Runs while the called party is proceeding, until it reports progress (Q.931 table 9-2).
  EntityTimer t310_{*this, kT310};
  EntityTimer t301_{*this, kT301};
  EntityTimer setupWait_{*this, kSetupWait};
};

}  // namespace velafon
