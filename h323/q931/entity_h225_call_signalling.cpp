/*
 * Runs the call signalling of one H.323 call as a state machine between the call and its
 * ProtocolQ931. Primitives arrive as events, and the state table pairs state and code with a
 * handler, which answers through Request and informs the call through TellCall or
 * ICallSignallingUser. An outgoing call moves from kNull to kCallInitiated, perhaps
 * kCallDelivered, and kActive; an incoming one goes through kCallReceived instead. CloseSignalling
 * leads back to kNull. As the first end reason counts, a handler that knows a precise one sets it
 * before it tells of the closing.
 */
#include "h323/q931/entity_h225_call_signalling.h"

#include <memory>
#include <utility>

#include "core/local_address.h"
#include "core/protocol.h"
#include "core/system_utilities.h"
#include "core/timeouts.h"
#include "h323/call_log.h"
#include "h323/q931/elements.h"
#include "h323/q931/signalling_messages.h"
#include "h323/transport_address.h"

namespace velafon {
namespace {

constexpr std::string_view kNoSetupDetails =
    "No SETUP message has been received\n by incoming call signalling connection.";

// Takes the message out of the primitive, so a handler calls this once and keeps the result.
Q931MessagePtr TakeMessage(EventPtr& indication) {
  return std::move(indication->As<Q931Primitive>().message);
}

}  // namespace

using enum SignallingState;

EntityH225CallSignalling::EntityH225CallSignalling(Protocol& protocol, ICallSignallingUser& call)
    : Entity(protocol, kNull, {EVENT_Q931_PRIMITIVE}), call_(call) {}

const StateTableEntry* EntityH225CallSignalling::GetStateTable() const {
  using Self = EntityH225CallSignalling;
  constexpr EventType kPrimitive = EVENT_Q931_PRIMITIVE;
  // The kAny rows follow those of single states. Q931_TRANSPORT_FAILED stands in both groups: the
  // kNull handler reports the disconnection without setting an end reason, as there may be no call
  // to end.
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnNull_SetupIndication>(kNull, kPrimitive, Q931_SETUP_INDICATION),
      Row<&Self::OnNull_SetupRequest>(kNull, kPrimitive, Q931_SETUP_REQUEST),
      Row<&Self::OnNull_NoSetup>(kNull, kPrimitive, Q931_NO_SETUP),
      Row<&Self::OnNull_TransportFailed>(kNull, kPrimitive, Q931_TRANSPORT_FAILED),

      Row<&Self::OnCallInitiated_RejectIndication>(kCallInitiated, kPrimitive,
                                                   Q931_REJECT_INDICATION),
      Row<&Self::OnCallInitiated_ProceedingIndication>(kCallInitiated, kPrimitive,
                                                       Q931_PROCEEDING_INDICATION),
      Row<&Self::OnCallInitiated_AlertingIndication>(kCallInitiated, kPrimitive,
                                                     Q931_ALERTING_INDICATION),
      Row<&Self::OnConnectIndication>(kCallInitiated, kPrimitive, Q931_CONNECT_INDICATION),
      Row<&Self::OnCallInitiated_SetupTimeout>(kCallInitiated, kPrimitive, Q931_SETUP_TIMEOUT),
      Row<&Self::OnNoAnswer>(kCallInitiated, kPrimitive, Q931_NO_ANSWER),

      Row<&Self::OnConnectIndication>(kCallDelivered, kPrimitive, Q931_CONNECT_INDICATION),
      Row<&Self::OnNoAnswer>(kCallDelivered, kPrimitive, Q931_NO_ANSWER),
      Row<&Self::OnReleaseIndication>(kCallDelivered, kPrimitive, Q931_RELEASE_INDICATION),

      Row<&Self::OnCallReceived_ConnectRequest>(kCallReceived, kPrimitive, Q931_CONNECT_REQUEST),
      Row<&Self::OnReleaseIndication>(kCallReceived, kPrimitive, Q931_RELEASE_INDICATION),

      Row<&Self::OnReleaseIndication>(kActive, kPrimitive, Q931_RELEASE_INDICATION),

      Row<&Self::OnTransportConnected>(kAny, kPrimitive, Q931_TRANSPORT_CONNECTED),
      Row<&Self::OnTransportFailed>(kAny, kPrimitive, Q931_TRANSPORT_FAILED),
      Row<&Self::OnReleaseRequest>(kAny, kPrimitive, Q931_RELEASE_REQUEST),
      Row<&Self::OnAutoHangup>(kAny, EVENT_TIMER, kAutoHangup),
      MakeStateTableEnd(),
  };
  return kTable;
}

void EntityH225CallSignalling::StartAutoHangup(uint32_t seconds) {
  // Zero turns the auto-hangup off; it does not mean a timer that fires at once.
  if (seconds != 0) {
    autoHangup_.Start(SecondsToTimeout(seconds));
  }
}

bool EntityH225CallSignalling::OnNull_SetupIndication(EventPtr& event) {
  Q931MessagePtr setup = TakeMessage(event);
  const ASN1ValuePtr information = GetUserInformation(*setup);
  CallAdmissionRecord& record = call_.GetAdmissionRecord();
  // The reference is recorded before anything is judged, because the releases below are built from
  // the record, even for a SETUP that cannot be read.
  record.SetCallReference(setup->GetCallReference());
  // A user-user element that cannot be read as a SETUP's, or one that the message cuts short,
  // says nothing of a call: none rings. A SETUP without one is taken as it stands.
  const ASN1View body = GetMessageBody(information)["setup"];
  if (!body && (setup->FindElement(kUserUserElement) || setup->IsCutShort())) {
    Request(Q931_RELEASE_REQUEST, BuildUnreadableSetupRelease(record));
    call_.SetEndReasonCode(H323CallEndReason::kIncomingSetupFailed, kNoSetupDetails);
    CloseSignalling();
    return true;
  }
  if (const ASN1View conference = body["conferenceID"]) {
    record.SetConferenceIdentifier(conference.Clone());
  }
  // Asked only once the SETUP has proved usable, since a true result holds a place among the
  // phone's calls. The unreadable one above therefore takes none.
  if (!call_.TakeOfferedCall()) {
    call_.SetEndReasonCode(H323CallEndReason::kIncomingSetupFailed, "User busy");
    Request(Q931_RELEASE_REQUEST, BuildBusyReleaseComplete(record));
    CloseSignalling();
    return true;
  }
  TellH245Address(information);

  // The state Call present ends here, as the phone rings at once.
  Request(Q931_ALERTING_REQUEST, BuildAlerting(record, call_.GetEndpointType()));
  SetState(kCallReceived);
  TellCall(H323_EVENT_SETUP_RECEIVED, std::move(setup));
  return true;
}

bool EntityH225CallSignalling::OnNull_SetupRequest(EventPtr& /*event*/) {
  // The SETUP is built at this moment, so the call must have its admission record and destination
  // ready before it sends the request.
  Request(Q931_SETUP_REQUEST, BuildSetup(call_.GetAdmissionRecord(), call_.GetEndpointType(),
                                         call_.GetSetupDestination()));
  SetState(kCallInitiated);
  return true;
}

bool EntityH225CallSignalling::OnNull_NoSetup(EventPtr& /*event*/) {
  // Nothing is sent to the peer, as there is no SETUP to answer.
  call_.SetEndReasonCode(H323CallEndReason::kIncomingSetupFailed, kNoSetupDetails);
  CloseSignalling();
  return true;
}

bool EntityH225CallSignalling::OnNull_TransportFailed(EventPtr& event) {
  call_.OnCallSignallingDisconnected(event->As<Q931TransportFailure>().error);
  return true;
}

bool EntityH225CallSignalling::OnCallInitiated_RejectIndication(EventPtr& event) {
  // No end reason is set here; the call gets the peer's message with the event.
  TellCall(H323_EVENT_CALL_REJECTED, TakeMessage(event));
  CloseSignalling();
  return true;
}

bool EntityH225CallSignalling::OnCallInitiated_ProceedingIndication(EventPtr& event) {
  // The state stays kCallInitiated, so alerting, connect and the timeouts are still handled. The
  // message and the decoded value are temporaries that last until the end of this statement, which
  // covers the use of the view.
  TellH245Address(GetUserInformation(*TakeMessage(event)));
  return true;
}

bool EntityH225CallSignalling::OnCallInitiated_AlertingIndication(EventPtr& event) {
  Q931MessagePtr alerting = TakeMessage(event);
  // The address is read first, because the next line gives the message away.
  TellH245Address(GetUserInformation(*alerting));
  TellCall(H323_EVENT_CALL_DELIVERED, std::move(alerting));
  SetState(kCallDelivered);
  return true;
}

bool EntityH225CallSignalling::OnCallInitiated_SetupTimeout(EventPtr& /*event*/) {
  // Unlike OnNoAnswer, this closes the signalling at once and returns to kNull, so a release
  // request that comes later sends no message.
  call_.SetEndReasonCode(
      H323CallEndReason::kNoResponse,
      "The network may be crowded, \nother party's device may be too busy \n"
      "or experience technical problems. \nYou may try to place the call later.");
  TellCall(H323_EVENT_SETUP_TIMEOUT);
  CloseSignalling();
  return true;
}

bool EntityH225CallSignalling::OnNoAnswer(EventPtr& /*event*/) {
  // Makes a later OnReleaseRequest give cause 102 in place of 16. The state is kept and the
  // signalling stays open, so that release still has a call to clear.
  answerTimedOut_ = true;
  call_.SetEndReasonCode(H323CallEndReason::kNoResponse,
                         SignallingState{GetState()} == kCallDelivered
                             ? "Other party has been alerted, but did not answer in time."
                             : "Other party is proceeding, but has not been alerted in time.");
  TellCall(H323_EVENT_NO_ANSWER);
  return true;
}

bool EntityH225CallSignalling::OnCallReceived_ConnectRequest(EventPtr& /*event*/) {
  // The listener gives just the port, since the address it is bound to need not be one that the
  // peer can reach.
  const IPAddressPort h245Address{call_.GetAnnouncedAddress().address,
                                  call_.GetListeningH245Address().port};
  Request(Q931_CONNECT_REQUEST,
          BuildConnect(call_.GetAdmissionRecord(), call_.GetEndpointType(), h245Address));
  SetState(kActive);
  return true;
}

bool EntityH225CallSignalling::OnConnectIndication(EventPtr& event) {
  Q931MessagePtr connect = TakeMessage(event);
  TellH245Address(GetUserInformation(*connect));
  // The one event here that is posted from below. TellCall and TellH245Address post from above, so
  // using TellCall instead would change the side from which this event enters.
  GetProtocol().PostFromBelow(
      std::make_unique<H323CallEvent>(H323_EVENT_CONNECT_RECEIVED, std::move(connect)));
  SetState(kActive);
  return true;
}

bool EntityH225CallSignalling::OnReleaseIndication(EventPtr& event) {
  // Shared by kCallDelivered, kCallReceived and kActive. In kCallInitiated the table has
  // Q931_REJECT_INDICATION in its place.
  TellCall(H323_EVENT_RELEASE_RECEIVED, TakeMessage(event));
  CloseSignalling();
  return true;
}

bool EntityH225CallSignalling::OnTransportConnected(EventPtr& /*event*/) {
  call_.OnCallSignallingConnected();
  return true;
}

bool EntityH225CallSignalling::OnTransportFailed(EventPtr& event) {
  const int error = event->As<Q931TransportFailure>().error;
  std::string details = "Call signalling channel closed unexpectedly.";
  if (error != 0) {
    details += " Error: " + GetSystemErrorText(error);
  }
  // Set before the call hears of the disconnection, so that the reason is in place by then. A
  // reason set earlier, such as that of OnNoAnswer, stands.
  call_.SetEndReasonCode(H323CallEndReason::kUnexpected, details);
  call_.OnCallSignallingDisconnected(error);
  return true;
}

bool EntityH225CallSignalling::OnReleaseRequest(EventPtr& /*event*/) {
  // In kNull there is nothing to release, but the call is still told that the signalling is
  // closed. The state is read before CloseSignalling resets it: an unanswered call in
  // kCallDelivered is released with false and cause 102, an active one that was answered in time
  // with true and cause 16.
  if (const SignallingState state{GetState()}; state != kNull) {
    Request(Q931_RELEASE_REQUEST, BuildReleaseComplete(call_.GetAdmissionRecord(), state == kActive,
                                                       answerTimedOut_ ? kCauseRecoveryOnTimerExpiry
                                                                       : kCauseNormalCallClearing));
  }
  CloseSignalling();
  return true;
}

bool EntityH225CallSignalling::OnAutoHangup(EventPtr& /*event*/) {
  LogH323Call(LogLevel::kWarning, GetProtocol().GetId()) << "Performing auto-hangup...";
  // Clearing goes through the call, so this handler neither sends a release nor changes the state.
  call_.Hangup();
  return true;
}

void EntityH225CallSignalling::Request(Q931PrimitiveCode code, Q931MessagePtr message) {
  // The call owns the way to ProtocolQ931, and a request made when it has none goes nowhere.
  call_.SendToQ931(std::make_unique<Q931Primitive>(code, std::move(message)));
}

void EntityH225CallSignalling::TellCall(H323CallEventCode code, Q931MessagePtr message) {
  GetProtocol().PostFromAbove(std::make_unique<H323CallEvent>(code, std::move(message)));
}

void EntityH225CallSignalling::TellH245Address(ASN1View userInformation) {
  // Takes whichever message body is selected, since the field has the same name in SETUP, Alerting
  // and Connect. If no address can be read, nothing is posted and the call keeps what it had.
  const ASN1View body = GetMessageBody(userInformation).GetSelected();
  if (const std::optional<IPAddressPort> address = GetTransportAddress(body["h245Address"])) {
    GetProtocol().PostFromAbove(std::make_unique<H323RemoteH245AddressEvent>(*address));
  }
}

void EntityH225CallSignalling::CloseSignalling() {
  // Sends nothing to the peer: a handler that owes it a release calls Request before coming here.
  TellCall(H323_EVENT_SIGNALLING_CLOSED);
  SetState(kNull);
}

}  // namespace velafon
