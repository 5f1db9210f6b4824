#include "h323/q931/entity_q931_call_control.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/protocol.h"
#include "core/tcp_event.h"
#include "h323/q931/elements.h"

namespace velafon {
namespace {

constexpr uint32_t kSetupWaitMs = 30000;
// Q.931 allows 30 to 120 s for T310 and at least 3 minutes for T301.
constexpr uint32_t kT310Ms = 30000;
constexpr uint32_t kT301Ms = 180000;

}  // namespace

using enum SignallingState;

EntityQ931CallControl::EntityQ931CallControl(Protocol& protocol, uint32_t t303BeforeConnection,
                                             uint32_t t303AfterConnection)
    : Entity(protocol, kNull, {EVENT_Q931_PRIMITIVE, EVENT_Q931_MESSAGE, EVENT_TCP}),
      t303BeforeConnection_(t303BeforeConnection),
      t303AfterConnection_(t303AfterConnection) {
  setupWait_.Start(kSetupWaitMs);
}

const StateTableEntry* EntityQ931CallControl::GetStateTable() const {
  using Self = EntityQ931CallControl;
  constexpr EventType kMessage = EVENT_Q931_MESSAGE;
  constexpr EventType kPrimitive = EVENT_Q931_PRIMITIVE;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnNull_Setup>(kNull, kMessage, kQ931Setup),
      IgnoreRow(kNull, kMessage, kQ931ReleaseComplete),
      Row<&Self::OnNull_SetupRequest>(kNull, kPrimitive, Q931_SETUP_REQUEST),
      Row<&Self::OnNull_SetupWaitExpiry>(kNull, EVENT_TIMER, kSetupWait),

      Row<&Self::OnCallInitiated_CallProceeding>(kCallInitiated, kMessage, kQ931CallProceeding),
      Row<&Self::OnCallInitiated_Alerting>(kCallInitiated, kMessage, kQ931Alerting),
      Row<&Self::OnCallInitiated_Progress>(kCallInitiated, kMessage, kQ931Progress),
      Row<&Self::OnConnect>(kCallInitiated, kMessage, kQ931Connect),
      Row<&Self::OnCallInitiated_ReleaseComplete>(kCallInitiated, kMessage, kQ931ReleaseComplete),
      Row<&Self::OnCallInitiated_T303Expiry>(kCallInitiated, EVENT_TIMER, kT303),
      Row<&Self::OnAnswerTimerExpiry>(kCallInitiated, EVENT_TIMER, kT310),

      Row<&Self::OnConnect>(kCallDelivered, kMessage, kQ931Connect),
      Row<&Self::OnAnswerTimerExpiry>(kCallDelivered, EVENT_TIMER, kT301),

      Row<&Self::OnCallPresent_AlertingRequest>(kCallPresent, kPrimitive, Q931_ALERTING_REQUEST),
      Row<&Self::OnConnectRequest>(kCallPresent, kPrimitive, Q931_CONNECT_REQUEST),

      Row<&Self::OnConnectRequest>(kCallReceived, kPrimitive, Q931_CONNECT_REQUEST),

      Row<&Self::OnReleaseComplete>(kAny, kMessage, kQ931ReleaseComplete),
      Row<&Self::OnReleaseRequest>(kAny, kPrimitive, Q931_RELEASE_REQUEST),
      IgnoreRow(kAny, kMessage, kQ931Status),
      Row<&Self::OnStatusEnquiry>(kAny, kMessage, kQ931StatusEnquiry),
      Row<&Self::OnConnectResult>(kAny, EVENT_TCP, TCP_EVENT_CONNECT_RESULT),
      Row<&Self::OnTransportError>(kAny, EVENT_TCP, TCP_EVENT_ERROR),
      DiscardRow(kAny, kMessage),
      DiscardRow(kAny, kPrimitive),
      MakeStateTableEnd(),
  };
  return kTable;
}

void EntityQ931CallControl::Reset() {
  t303_.Stop();
  t310_.Stop();
  t301_.Stop();
  Enter(kCallStateNull);
}

bool EntityQ931CallControl::HandleEvent(EventPtr& event) {
  if (event->GetType() == EVENT_Q931_MESSAGE && !IsOfThisCall(event->As<Q931Message>())) {
    OnForeignMessage(event->As<Q931Message>());
    return true;
  }
  return Entity::HandleEvent(event);
}

bool EntityQ931CallControl::IsOfThisCall(const Q931Message& message) const {
  if (message.GetProtocolDiscriminator() != kQ931ProtocolDiscriminator) {
    return true;  // The state table passes them over.
  }
  if (callReference_) {
    return message.GetCallReferenceLength() == 2 && message.GetCallReference() == *callReference_;
  }
  // Before a call, no message but a SETUP is of it (Q.931 clause 5.8.3.2). A SETUP begins the call
  // with a reference of the caller's choice, which is neither the global one nor the dummy one of
  // length 0.
  return message.GetMessageType() == kQ931Setup && message.GetCallReferenceLength() == 2 &&
         (message.GetCallReference() & kCallReferenceMask) != 0 &&
         (message.GetCallReference() & kCallReferenceFlag) == 0;
}

void EntityQ931CallControl::OnForeignMessage(const Q931Message& message) {
  switch (message.GetMessageType()) {
    case kQ931Setup:
      // A second call on the connection, or a reference that claims to be of our choosing, is
      // ignored; the global or the dummy reference is refused.
      if (!callReference_ && (message.GetCallReference() & kCallReferenceFlag) == 0) {
        Reply(message, kQ931ReleaseComplete, kCauseInvalidCallReference, kCallStateNull);
      }
      return;
    case kQ931ReleaseComplete:
    case kQ931Status:
      return;
    case kQ931StatusEnquiry:
      Reply(message, kQ931Status, kCauseResponseToStatusEnquiry, kCallStateNull);
      return;
    default:
      Reply(message, kQ931ReleaseComplete, kCauseInvalidCallReference, kCallStateNull);
      return;
  }
}

void EntityQ931CallControl::Reply(const Q931Message& received, uint8_t type, uint8_t cause,
                                  Q931CallState state) {
  const uint8_t length = received.GetCallReferenceLength();
  const uint32_t flag = length == 0 ? 0 : 1U << (8 * std::min<uint32_t>(length, 4) - 1);
  auto reply = std::make_unique<Q931Message>(type, received.GetCallReference() ^ flag, length);
  reply->AddElement(CreateCauseElement(cause));
  if (type == kQ931Status) {
    reply->AddElement(CreateCallStateElement(state));
  }
  GetProtocol().SendDown(std::move(reply));
}

bool EntityQ931CallControl::OnNull_Setup(EventPtr& event) {
  setupWait_.Stop();
  callReference_ = event->As<Q931Message>().GetCallReference();
  Enter(kCallStatePresent);
  IndicateMessage(Q931_SETUP_INDICATION, event);
  return true;
}

bool EntityQ931CallControl::OnNull_SetupRequest(EventPtr& event) {
  setupWait_.Stop();
  if (const Q931MessagePtr& setup = event->As<Q931Primitive>().message) {
    callReference_ = (setup->GetCallReference() & kCallReferenceMask) | kCallReferenceFlag;
  }
  Enter(kCallStateInitiated);
  SendRequestedMessage(event);
  t303_.Start(connected_ ? t303AfterConnection_ : t303BeforeConnection_);
  return true;
}

bool EntityQ931CallControl::OnNull_SetupWaitExpiry(EventPtr& /*event*/) {
  Indicate(Q931_NO_SETUP);
  return true;
}

bool EntityQ931CallControl::OnCallInitiated_CallProceeding(EventPtr& event) {
  // A repeated one is passed on, but T310 runs from the first: otherwise a peer could keep the
  // call proceeding for good.
  if (callState_ == kCallStateOutgoingProceeding) {
    PassUp(Q931_PROCEEDING_INDICATION, event);
    return true;
  }
  // The same messages may follow as before, so only a STATUS shows the difference.
  callState_ = kCallStateOutgoingProceeding;
  IndicateMessage(Q931_PROCEEDING_INDICATION, event);
  t310_.Start(kT310Ms);
  return true;
}

bool EntityQ931CallControl::OnCallInitiated_Alerting(EventPtr& event) {
  Enter(kCallStateDelivered);
  IndicateMessage(Q931_ALERTING_INDICATION, event);
  t301_.Start(kT301Ms);
  return true;
}

// A gateway into the telephone network plays ringback or an announcement in band now, for as long
// as the network lets it, so the wait for an answer ends (Q.931 table 9-2). Otherwise the message
// tells the call nothing.
bool EntityQ931CallControl::OnCallInitiated_Progress(EventPtr& /*event*/) {
  t310_.Stop();
  return true;
}

bool EntityQ931CallControl::OnCallInitiated_ReleaseComplete(EventPtr& event) {
  Enter(kCallStateNull);
  IndicateMessage(Q931_REJECT_INDICATION, event);
  return true;
}

bool EntityQ931CallControl::OnCallInitiated_T303Expiry(EventPtr& /*event*/) {
  Enter(kCallStateNull);
  Indicate(Q931_SETUP_TIMEOUT);
  return true;
}

// The call stays as it is, so that the RELEASE COMPLETE that clears it goes out as for a hang-up.
bool EntityQ931CallControl::OnAnswerTimerExpiry(EventPtr& /*event*/) {
  Indicate(Q931_NO_ANSWER);
  return true;
}

bool EntityQ931CallControl::OnCallPresent_AlertingRequest(EventPtr& event) {
  Enter(kCallStateReceived);
  SendRequestedMessage(event);
  return true;
}

bool EntityQ931CallControl::OnConnect(EventPtr& event) {
  Enter(kCallStateActive);
  IndicateMessage(Q931_CONNECT_INDICATION, event);
  return true;
}

bool EntityQ931CallControl::OnConnectRequest(EventPtr& event) {
  Enter(kCallStateActive);
  SendRequestedMessage(event);
  return true;
}

bool EntityQ931CallControl::OnReleaseComplete(EventPtr& event) {
  Enter(kCallStateNull);
  IndicateMessage(Q931_RELEASE_INDICATION, event);
  return true;
}

bool EntityQ931CallControl::OnReleaseRequest(EventPtr& event) {
  Reset();
  SendRequestedMessage(event);
  return true;
}

bool EntityQ931CallControl::OnStatusEnquiry(EventPtr& event) {
  const uint32_t reference = event->As<Q931Message>().GetCallReference();
  auto status = std::make_unique<Q931Message>(
      kQ931Status, (reference & kCallReferenceMask) | (~reference & kCallReferenceFlag));
  status->AddElement(CreateCauseElement(kCauseResponseToStatusEnquiry));
  status->AddElement(CreateCallStateElement(callState_));
  GetProtocol().SendDown(std::move(status));
  return true;
}

bool EntityQ931CallControl::OnConnectResult(EventPtr& event) {
  const auto& result = event->As<TCPConnectResultEvent>();
  if (!result.success) {
    IndicateTransportFailure(result.error);
    return true;
  }
  connected_ = true;
  Indicate(Q931_TRANSPORT_CONNECTED);
  if (callState_ == kCallStateInitiated) {
    t303_.Start(t303AfterConnection_);
  }
  return true;
}

bool EntityQ931CallControl::OnTransportError(EventPtr& event) {
  IndicateTransportFailure(event->As<TCPErrorEvent>().error);
  return true;
}

void EntityQ931CallControl::Enter(Q931CallState state) {
  callState_ = state;
  SetState(StateFor(state));
}

void EntityQ931CallControl::SendRequestedMessage(EventPtr& request) {
  GetProtocol().SendDown(std::move(request->As<Q931Primitive>().message));
}

void EntityQ931CallControl::Indicate(Q931PrimitiveCode code) {
  GetProtocol().SendUp(std::make_unique<Q931Primitive>(code));
}

void EntityQ931CallControl::IndicateMessage(Q931PrimitiveCode code, EventPtr& message) {
  t303_.Stop();
  t310_.Stop();
  t301_.Stop();
  PassUp(code, message);
}

void EntityQ931CallControl::PassUp(Q931PrimitiveCode code, EventPtr& message) {
  GetProtocol().SendUp(std::make_unique<Q931Primitive>(code, TakeAs<Q931Message>(message)));
}

void EntityQ931CallControl::IndicateTransportFailure(int error) {
  // A failed connect and broken framing are each followed by the end of the connection.
  if (!std::exchange(transportFailed_, true)) {
    GetProtocol().SendUp(std::make_unique<Q931TransportFailure>(error));
  }
}

}  // namespace velafon
