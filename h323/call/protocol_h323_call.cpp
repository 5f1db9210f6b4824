/*
 * Sets up an H.323 call and drives it by events. A constructor prepares the call and reaches
 * MarkCreated if it can go ahead; Initialize then builds the signalling layers and, for an
 * outgoing call, starts to dial. From there on, FilterEvent uses up the events that the call
 * handles itself and lets the others through to its entities. Handlers queue follow-up work with
 * Post instead of calling on directly, and Step empties that queue before anything else. state_
 * decides which events still count.
 */
#include "h323/call/protocol_h323_call.h"

#include <utility>

#include "call/address_string_parsing_manager.h"
#include "call/refused_calls.h"
#include "core/connection_budget.h"
#include "core/format.h"
#include "core/options.h"
#include "h323/call/call_signalling_stack.h"
#include "h323/call/control_channel_stack.h"
#include "h323/call/h323_host.h"
#include "h323/call_log.h"
#include "h323/q931/entity_h225_call_signalling.h"
#include "h323/ras/ras_result_event.h"

namespace velafon {

ProtocolH323Call::ProtocolH323Call(ProtocolId owner, const std::string& address, std::string name)
    : CProtocolCall(owner, address, std::move(name)) {
  PrepareOutgoingCall(address);
}

// The connection must not be null. connectionLogged_ is read through acceptedConnection_, so that
// member has to be declared, and thus initialized, before it.
ProtocolH323Call::ProtocolH323Call(ProtocolId owner, std::unique_ptr<ProtocolTCP> connection,
                                   std::string name)
    : CProtocolCall(owner, {}, std::move(name)),
      acceptedConnection_(std::move(connection)),
      connectionLogged_(acceptedConnection_->IsLogged()) {
  PrepareCall(true);
  // An incoming call uses the gatekeeper whenever it is usable, while an outgoing one does so if
  // its address asks for it.
  useGatekeeper_ = IsGatekeeperUsable();
  Session().remoteAddress = acceptedConnection_->GetPeerIPAddress();
  MarkCreated();
}

ProtocolH323Call::ProtocolH323Call(ProtocolId owner, std::string_view number,
                                   Ref<IGatewaySequence> sequence, std::string name)
    : CProtocolCall(owner, {}, std::move(name)),
      huntingNumber_(number),
      gateways_(std::move(sequence)) {
  // The gateway is turned into an address string and parsed again, so a hunted call takes the same
  // path as a dialled one. Gateway "gw1", number "555" and port 1720 give "h323:gw:gw1:555:1720".
  // With no sequence, or none left in it, the call is not marked as created.
  if (const Ref<IGatewayRecord> gateway = gateways_ ? gateways_->TakeNext() : nullptr) {
    PrepareOutgoingCall(
        Format("h323:gw:%s:%s:%u", gateway->GetAddress(), number, gateway->GetPort()));
  }
}

ProtocolH323Call::~ProtocolH323Call() {
  Cleanup();
}

void ProtocolH323Call::PrepareCall(bool incoming) {
  record_.SetOutgoing(!incoming);
  Session().sessionType = kSessionTypeH323;
  Session().incoming = incoming;
  Session().status = Format("Creating %s H.323 call", incoming ? "incoming" : "outgoing");
  channels_->AddListener(this);
  audioOpening_->AddListener(this);
}

// Each early return leaves the call without MarkCreated. The address must parse, must name a
// single target, and for a gatekeeper address the gatekeeper must be usable.
void ProtocolH323Call::PrepareOutgoingCall(std::string_view address) {
  parsedAddress_ = ParseAddressAs<ParsedAddressH323>(address);
  // The host turns a hunt into calls to single gateways.
  if (!parsedAddress_ || parsedAddress_->kind == ParsedAddressH323::Kind::kGWHunt) {
    return;
  }
  PrepareCall(false);
  DescribeDialledAddress();
  useGatekeeper_ = parsedAddress_->kind == ParsedAddressH323::Kind::kGK;
  if (useGatekeeper_ && !IsGatekeeperUsable()) {
    LogLine(LogLevel::kError) << "Failed to dial: "
                              << (GetOptions().UseGatekeeper
                                      ? "not currently registered with gatekeeper"
                                      : "gatekeeper usage disabled");
    return;
  }
  MarkCreated();
}

// A registration still under way is enough. Without a host the answer is false, whatever the
// options say.
bool ProtocolH323Call::IsGatekeeperUsable() const {
  const IH323Host* host = GetHost();
  return GetOptions().UseGatekeeper && host &&
         (host->IsRegistered() || host->IsRegistrationPending());
}

// The owner is looked up by id on each call instead of being kept as a pointer. The result is null
// if no such protocol is found or it is not an IH323Host, so callers must test it.
IH323Host* ProtocolH323Call::GetHost() const {
  return dynamic_cast<IH323Host*>(FindById(GetOwnerId()));
}

// The place is taken at once, not when the SETUP reaches the call, so that every SETUP of a burst
// read in one turn of the loop is judged against those before it.
bool ProtocolH323Call::TakeOfferedCall() {
  IH323Host* host = GetHost();
  // Without a host the call is refused, and there is no record to enter that in.
  offered_ = host && host->HasRoomForCall();
  if (host && offered_) {
    host->GetRefusedCalls().Take();
  } else if (host) {
    host->GetRefusedCalls().Refuse(GetId());
  }
  // A caller's connection that came in a churn is logged from its SETUP on, as the call is.
  if (ConnectionBudget* work = ConnectionBudget::GetCurrent(); offered_ && work) {
    work->SetLogged(true);
  }
  return offered_;
}

void ProtocolH323Call::Initialize() {
  CProtocolCall::Initialize();
  std::unique_ptr<ProtocolTCP> connection = std::move(acceptedConnection_);
  // An outgoing call has no accepted connection, so it gets a new one, which is barred from
  // accepting because the call itself will connect it.
  if (!IsIncoming()) {
    connection = std::make_unique<ProtocolTCP>(0, "Call Signalling Channel");
    connection->SetAcceptEnabled(false);
  }
  // The layers and the entity must be in place before PlaceCall. An address that needs no look-up
  // is connected at once through signalling_, which ConnectCallSignalling uses without a test.
  signalling_ = std::make_unique<CallSignallingStack>(*this, std::move(connection));
  AddEntity<EntityH225CallSignalling>(static_cast<Protocol&>(*this),
                                      static_cast<ICallSignallingUser&>(*this))
      .StartAutoHangup(GetOptions().Service2);
  // A call that has already left its first state must not be dialled.
  if (!IsIncoming() && state_ == State::kNull) {
    PlaceCall();
  }
}

// The call first works off what it has told itself. Otherwise the end of a connection could
// overtake the RELEASE COMPLETE that came before it, and give the call the wrong end reason.
void ProtocolH323Call::Step() {
  // The queue is read anew on each turn, so events that a handler posts are worked off in this
  // same step.
  while (EventPtr event = PopFromAbove()) {
    if (EventPtr unfiltered = FilterEvent(std::move(event), true)) {
      DispatchToEntities(unfiltered);
    }
  }
  CProtocolCall::Step();
}

// Null means that the event is used up; otherwise the event is returned for the entities to
// handle.
EventPtr ProtocolH323Call::FilterEvent(EventPtr event, bool /*fromAbove*/) {
  // Nothing may follow the call's last notification, but the gatekeeper's requests need closing.
  if (state_ == State::kClosed && event->GetType() != EVENT_RAS_CALL_RESULT) {
    return nullptr;
  }
  switch (event->GetType()) {
    case EVENT_TCP:
      return OnTCPEvent(*event) ? nullptr : std::move(event);
    case EVENT_Q931_PRIMITIVE:
      // After RELEASE COMPLETE the layers would take a SETUP again. It must not rename the call of
      // which the gatekeeper is still to be told.
      if (event->GetCode() == Q931_SETUP_INDICATION && state_ != State::kNull) {
        OnSetup(*event->As<Q931Primitive>().message);
        return nullptr;
      }
      return event;
    case EVENT_H245_PRIMITIVE:
      // Primitives that the channels do not claim go on to the entities.
      return channels_->OnPrimitive(event->As<H245PrimitiveEvent>()) ? nullptr : std::move(event);
    case EVENT_RAS_CALL_RESULT:
      OnRASResult(event->As<RASResultEvent>());
      return nullptr;
    case EVENT_H323_CALL_INTERNAL:
      OnInternalEvent(event->As<H323CallEvent>());
      return nullptr;
    default:
      return event;
  }
}

// Whatever arrives here is used up, including codes without a case, which are ignored.
void ProtocolH323Call::OnInternalEvent(const H323CallEvent& event) {
  switch (event.GetCode()) {
    case H323_EVENT_CLOSE_LOGICAL_CHANNELS:
      return CloseLogicalChannels();
    case H323_EVENT_STARTUP_FINISHED:
      return OnStartupFinished();
    case H323_EVENT_H245_TERMINATED:
      return OnH245Terminated();
    case H323_EVENT_END_H245_SESSION:
      return control_.EndSession();
    case H323_EVENT_H245_FAILURE:
      return OnH245Failure();
    case H323_EVENT_SIGNALLING_CLOSED:
      return OnCallSignallingClosed();
    case H323_EVENT_SETUP_RECEIVED:
      return OnSetup(*event.message);
    case H323_EVENT_CALL_REJECTED:
      return OnCallRejected();
    case H323_EVENT_SETUP_TIMEOUT:
      return OnSetupTimeout();
    case H323_EVENT_NO_ANSWER:
      return OnNoAnswer();
    case H323_EVENT_CALL_DELIVERED:
      return OnCallDelivered(*event.message);
    case H323_EVENT_CONNECT_RECEIVED:
      return OnConnect(*event.message);
    case H323_EVENT_RELEASE_RECEIVED:
      return OnReleaseComplete(*event.message);
    // The report is logged and the state stays as it is.
    case H323_EVENT_Q931_MESSAGE:
      LogLine(LogLevel::kError) << Red("Error:") << " Q.931 reported incompatible status";
      return;
    case H323_EVENT_REMOTE_H245_ADDRESS:
      return OnRemoteH245Address(event.As<H323RemoteH245AddressEvent>().address);
    case H323_EVENT_CONTINUE_HANGUP:
      return ContinueHangup();
    default:
      return;
  }
}

void ProtocolH323Call::OnTimerEvent(TimerEventCode code, Timer* timer, uint32_t /*lateness*/) {
  // A timer that neither of the first two holders owns is taken for the watchdog, so another timer
  // needs a test of its own here.
  TimerHolder& holder = controlChannelWait_.Holds(timer) ? controlChannelWait_
                        : releaseWriteWait_.Holds(timer) ? releaseWriteWait_
                                                         : watchdog_;
  if (code == TIMER_EVENT_CLOSED) {
    holder.Drop();
  } else if (code == TIMER_EVENT_EXPIRED && &holder == &controlChannelWait_) {
    OnControlChannelNotConnected();
  } else if (code == TIMER_EVENT_EXPIRED && &holder == &releaseWriteWait_) {
    ContinueHangup();
  } else if (code == TIMER_EVENT_EXPIRED) {
    OnWatchdogExpired();
  }
}

// Queues the event for Step instead of handling it inside the caller. CloseLogicalChannels, for
// example, returns before the session is ended.
void ProtocolH323Call::Post(H323CallEventCode code) {
  PostFromAbove(std::make_unique<H323CallEvent>(code));
}

// The request goes through the call's own queue too. FilterEvent lets it pass to the entities
// unless the call is closed.
void ProtocolH323Call::Post(Q931PrimitiveCode request) {
  PostFromAbove(std::make_unique<Q931Primitive>(request));
}

void ProtocolH323Call::SetState(ProtocolH323CallState state) {
  state_ = state;
  // Closing leaves the last status text standing and sends no update.
  if (state != State::kClosed) {
    Session().status = GetH323CallStateText(state);
    NotifyUpdated();
  }
}

bool ProtocolH323Call::SetEndReasonCode(H323CallEndReason reason, std::string_view details) {
  return SetEndReason(static_cast<int32_t>(reason), GetEndReasonText(reason), details);
}

// Null when the host cannot be found.
ASN1ValuePtr ProtocolH323Call::GetEndpointType() const {
  const IH323Host* host = GetHost();
  return host ? host->BuildEndpointType() : nullptr;
}

// Without the signalling layers, as before Initialize, the event is dropped.
void ProtocolH323Call::SendToQ931(EventPtr event) {
  if (signalling_) {
    signalling_->GetQ931().PostFromAbove(std::move(event));
  }
}

void ProtocolH323Call::OnCallSignallingConnected() {
  LogLine() << "Call signalling channel connected";
}

// A call that is not logged gets a default stream, so callers can write to the result without
// testing first.
LogStream ProtocolH323Call::LogLine(LogLevel level) const {
  return IsLogged() ? LogH323Call(level, GetId()) : LogStream();
}

}  // namespace velafon
