#pragma once

#include <cstdint>

#include "core/entity.h"
#include "core/entity_timer.h"
#include "h323/call_event.h"
#include "h323/q931/call_signalling_user.h"
#include "h323/q931/primitive.h"

namespace velafon {

/// The entity inside a call that speaks H.225.0. It gives the call's Q.931 requests their messages,
/// answers a SETUP with ALERTING, and turns indications into H323CallEvents.
class EntityH225CallSignalling : public Entity {
 public:
  /// Both are the call.
  EntityH225CallSignalling(Protocol& protocol, ICallSignallingUser& call);

  /// Hangs the call up after that time, whatever its state; 0 is never.
  void StartAutoHangup(uint32_t seconds);

 private:
  enum TimerCode : uint32_t { kAutoHangup = 1 };

  const StateTableEntry* GetStateTable() const override;

  bool OnNull_SetupIndication(EventPtr& event);
  bool OnNull_SetupRequest(EventPtr& event);
  bool OnNull_NoSetup(EventPtr& event);
  bool OnNull_TransportFailed(EventPtr& event);
  bool OnCallInitiated_RejectIndication(EventPtr& event);
  bool OnCallInitiated_ProceedingIndication(EventPtr& event);
  bool OnCallInitiated_AlertingIndication(EventPtr& event);
  bool OnCallInitiated_SetupTimeout(EventPtr& event);
  bool OnNoAnswer(EventPtr& event);
  bool OnCallReceived_ConnectRequest(EventPtr& event);
  bool OnConnectIndication(EventPtr& event);
  bool OnReleaseIndication(EventPtr& event);
  bool OnTransportConnected(EventPtr& event);
  bool OnTransportFailed(EventPtr& event);
  bool OnReleaseRequest(EventPtr& event);
  bool OnAutoHangup(EventPtr& event);

  void Request(Q931PrimitiveCode code, Q931MessagePtr message);
  void TellCall(H323CallEventCode code, Q931MessagePtr message = nullptr);
  void TellH245Address(ASN1View userInformation);
  void CloseSignalling();

  ICallSignallingUser& call_;
  /// The called party was given up for not answering, which the RELEASE COMPLETE says.
  bool answerTimedOut_ = false;
  EntityTimer autoHangup_{*this, kAutoHangup};
};

}  // namespace velafon
