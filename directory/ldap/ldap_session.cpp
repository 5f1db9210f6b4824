/*
 * Runs one directory connection from its setup through connecting and binding to its close. The
 * entity holds the state; the methods here check it, act, and announce most changes through Enter.
 * Many checks compare states with < and >, so they rest on the order of the State enumerators.
 * Messages go out through the codec to TCP, while those that come in reach Route, which gives each
 * to the request with its identifier or keeps it as unasked. A lost connection goes through
 * Disconnect, whose posted command leads to FinishClosing.
 */
#include "directory/ldap/ldap_session.h"

#include <memory>

#include "asn1/built_in_modules.h"
#include "core/format.h"
#include "core/protocol_driver.h"
#include "core/protocol_tcp.h"
#include "directory/ldap/ldap_message_codec.h"
#include "directory/ldap/ldap_port.h"
#include "directory/ldap/ldap_session_entity.h"
#include "directory/ldap/ldap_text.h"
#include "platform/text.h"

namespace velafon {
namespace {

using enum LDAPSession::State;

constexpr NamedCode kStateNames[] = {
    {kCreated, "Created"},           {kInitialized, "Initialized"}, {kConnecting, "Connecting"},
    {kConnected, "Connected"},       {kBinding, "Binding"},         {kOperational, "Operational"},
    {kDisconnected, "Disconnected"}, {kClosed, "Closed"},
};

constexpr NamedCode kErrorNames[] = {
    {LDAPSession::kNoError, "no error"},
    {LDAPSession::kNotImplemented, "not implemented"},
    {LDAPSession::kInvalidState, "invalid state"},
    {LDAPSession::kTypesNotLoaded, "ASN.1 types not loaded"},
    {LDAPSession::kSendFailed, "failed to send request message to the server"},
    {LDAPSession::kInvalidParameter, "invalid parameter"},
    {LDAPSession::kInvalidMessage, "request message invalid"},
};

constexpr std::string_view kBindRequestName = "Bind";

std::string PrintIfSet(ASN1View value) {
  return value ? value.Print() : "<not set>";
}

}  // namespace

ProtocolLDAPSession::ProtocolLDAPSession()
    : Protocol("ProtocolLDAPSession"),
      LastError(kErrorNames, kUnknownErrorInParentheses),
      entity_(AddEntity<LDAPSessionEntity>(*this)) {}

LDAPSession::State ProtocolLDAPSession::GetState() const {
  return entity_.GetSessionState();
}

std::string ProtocolLDAPSession::GetStateName(State state) {
  return NameOf(kStateNames, state);
}

bool ProtocolLDAPSession::SetServerAddress(IPAddressPort address) {
  // Connecting and all later states fail, since Open has used the address by then.
  if (GetState() > kInitialized) {
    return FailInState(Format("SetServerAddress( %s )", address.ToTextWithPort()));
  }
  // The default port is filled in here, so the parameters hold the port that Open will use.
  parameters_.serverAddress = {address.address, LDAPPortOrDefault(address.port)};
  return true;
}

bool ProtocolLDAPSession::SetProtocolVersion(uint32_t version) {
  if (!CheckBeforeBind(Format("SetProtocolVersion( %lu )", version))) {
    return false;
  }
  parameters_.protocolVersion = version;
  return true;
}

bool ProtocolLDAPSession::SetDistinguishedName(ASN1View name) {
  if (!CheckBeforeBind("SetDistinguishedName")) {
    return false;
  }
  // The overload for text passes a view of a local value, so the session needs a copy that lasts
  // until the bind.
  parameters_.distinguishedName = name.Clone();
  return true;
}

bool ProtocolLDAPSession::SetDistinguishedName(std::string_view name) {
  const ASN1ValuePtr value = MakeLDAPString("LDAPDN", name);
  if (!value) {
    return Fail(kTypesNotLoaded,
                Format("operation SetDistinguishedName( \"%s\" ), failed to create LDAPDN", name));
  }
  return SetDistinguishedName(ASN1View(value));
}

bool ProtocolLDAPSession::SetAuthenticationChoice(ASN1ValuePtr choice) {
  if (!CheckBeforeBind("SetAuthenticationChoice()")) {
    return false;
  }
  parameters_.authenticationChoice = std::move(choice);
  return true;
}

void ProtocolLDAPSession::Initialize() {
  Protocol::Initialize();
  // The codec is in place before the event goes out, so a listener may call Open as soon as it
  // hears of it.
  codec_ = GetDriver()->Attach(std::make_unique<LDAPMessageCodec>(GetId()));
  codec_->SetUpper(*this);
  Enter(kInitialized, LDAP_SESSION_EVENT_INITIALIZED);
}

bool ProtocolLDAPSession::Open() {
  if (GetState() != kInitialized) {
    return FailInNamedState("Open");
  }
  Enter(kConnecting, LDAP_SESSION_EVENT_CONNECTING);
  auto tcp = std::make_unique<ProtocolTCP>(0, Format("TCP for LDAP session %lu", GetId()));
  // A connection that fails at once is still owned by the local pointer and ends with this call;
  // listeners hear of connecting and then of the failure.
  if (!tcp->Connect(parameters_.serverAddress)) {
    Disconnect(LDAP_SESSION_EVENT_CONNECT_FAILED);
    return false;
  }
  Stack(*codec_, *tcp);
  tcp_ = GetDriver()->Attach(std::move(tcp));
  // Covers the time until the connect result, whose handler stops the timer.
  entity_.StartConnectTimer();
  return true;
}

bool ProtocolLDAPSession::Bind() {
  switch (GetState()) {
    case kInitialized:
      // This only starts the connection. The bind follows by itself if a distinguished name is
      // set; otherwise Bind has to be called again once the session is connected.
      return Open();
    case kConnecting:
      return true;
    case kConnected:
      return SendBind();
    default:
      return FailInNamedState("Bind");
  }
}

bool ProtocolLDAPSession::SendBind() {
  // CreateRequest refuses any other name while the session is only connected.
  LDAPRequest* request = CreateRequest(kBindRequestName);
  if (!request) {
    return false;
  }
  if (!parameters_.authenticationChoice) {
    ASN1Builder anonymous(kLDAPModule, "AuthenticationChoice");
    anonymous.Select("simple");
    // Stored in the parameters, so that Dump shows the kind of authentication that the bind used.
    parameters_.authenticationChoice = anonymous.Take();
  }
  const ASN1Slot bind = request->GetMessage()["protocolOp"]["bindRequest"];
  bind["version"] = parameters_.protocolVersion;
  bind["name"] = ASN1View(parameters_.distinguishedName);
  bind["authentication"] = ASN1View(parameters_.authenticationChoice);

  Enter(kBinding, LDAP_SESSION_EVENT_BINDING);
  // A server that takes the connection and then says nothing would keep the session binding.
  request->SetTimeout(kLDAPResponseTimeoutMs);
  if (!request->Send()) {
    return Fail(kSendFailed,
                Format("operation Bind, request error: %s", request->GetLastErrorText()));
  }
  entity_.AwaitBindResponse(*request);
  return true;
}

bool ProtocolLDAPSession::Unbind() {
  if (GetState() != kBinding && GetState() != kOperational) {
    return FailInState("Unbind");
  }
  // A session that is still binding sends no unbind message and goes straight to its close.
  if (GetState() == kOperational) {
    // An unbind has no response, so it takes a bare identifier and no request object.
    ASN1Builder message = NewLDAPMessage(requests_.TakeMessageID());
    message["protocolOp"].Select("unbindRequest");
    SendMessage(message.Take());
  }
  // Comes after the send, which SendMessage would refuse in this state. It bypasses Enter, so
  // listeners hear of the close only from FinishClosing.
  entity_.SetSessionState(kClosed);
  PostCommand(*this, LDAPSessionEvent::kClose);
  return true;
}

void ProtocolLDAPSession::Close() {
  // A bound session passes here twice: Unbind sets kClosed and posts kClose, and the handler of
  // that command calls Close again, which now finishes.
  if (GetState() == kBinding || GetState() == kOperational) {
    Unbind();
  } else {
    FinishClosing();
  }
}

void ProtocolLDAPSession::FinishClosing() {
  // OnDetach looks at this mark, so the closed event and the closing of the requests are not
  // repeated there.
  MarkDead();
  // The session's end is told first, so that nobody takes it for the failure of one request and
  // goes on with the next.
  Enter(kClosed, LDAP_SESSION_EVENT_CLOSED);
  requests_.CloseAllRequests();
}

void ProtocolLDAPSession::OnDetach() {
  // A session that is detached without a Close still tells its listeners and closes its requests.
  if (!IsDead()) {
    FinishClosing();
  }
  // The connection still writes what it was given, so an unbind leaves before it closes.
  tcp_.MarkDeadAndForget();
  codec_.MarkDeadAndForget();
}

void ProtocolLDAPSession::Disconnect(LDAPSessionEventCode reason) {
  // Only the first failure counts. A connection error after a failed bind, or after Unbind has set
  // kClosed, announces no second reason and posts no second close.
  if (GetState() < kDisconnected) {
    Enter(kDisconnected, reason);
    PostCommand(*this, LDAPSessionEvent::kClose);
  }
}

LDAPRequest* ProtocolLDAPSession::CreateRequest(std::string_view name) {
  if (GetState() == kOperational || (GetState() == kConnected && name == kBindRequestName)) {
    return requests_.CreateLDAPRequest(name);
  }
  FailInNamedState(Format("CreateRequest( %s )", name));
  return nullptr;
}

bool ProtocolLDAPSession::SendMessage(ASN1ValuePtr message) {
  // Connected, binding and operational pass. Binding has to be among them, because SendBind enters
  // that state before it sends its request.
  if (GetState() < kConnected || GetState() > kOperational) {
    return Fail(kInvalidState, Format("trying to send message in state %lu (%s)", GetState(),
                                      GetStateName(GetState())));
  }
  codec_->PostFromAbove(std::make_unique<LDAPMessageEvent>(std::move(message)));
  return true;
}

void ProtocolLDAPSession::Route(LDAPMessageEvent& message) {
  // Tested before the message is kept; one that finds no room is not delivered and costs the
  // session its connection.
  if (!HasRoomForMessage()) {
    Disconnect(LDAP_SESSION_EVENT_CONNECTION_LOST);
    return;
  }
  if (LDAPRequest* request = requests_.FindRequestByMessageID(message.GetMessageID())) {
    // An entry that was read straight from its octets is passed on in that form; other answers go
    // as decoded values.
    if (message.entry) {
      requests_.AddEntry(*request, *message.entry);
    } else {
      requests_.AddResponse(*request, message.TakeMessage());
    }
    return;
  }
  // An answer whose request has already closed ends up here too. It is stored before the
  // notification, so that listeners find it as the last incoming message.
  incoming_.push_back(message.TakeMessage());
  listeners_.Notify(&LDAPSessionListener::OnSessionEvent, LDAP_SESSION_EVENT_MESSAGE, *this);
}

bool ProtocolLDAPSession::HasRoomForMessage() {
  const size_t unasked = incoming_.size();
  const size_t answers = requests_.CountResponses();
  // With nothing kept, the octets received so far no longer count. If 1,000,000 had come by then,
  // the total may rise to 101,663,296 before the limit is passed.
  if (unasked + answers == 0) {
    octetsWhenEmpty_ = codec_->GetOctetsReceived();
  }
  // Messages are decoded much faster than they are routed, so those that still wait count too.
  const size_t waiting = GetFromBelowQueue().GetCount();
  // Waiting messages count towards both limits, as their kind is not looked at here. With 10
  // unasked and 49,990 waiting the first sum is 50,000, which is no longer below its limit,
  // however few answers there are.
  return unasked + waiting < kMaxKeptMessages && unasked + answers + waiting < kMaxAnswerMessages &&
         codec_->GetOctetsReceived() - octetsWhenEmpty_ <= kMaxKeptOctets;
}

ASN1View ProtocolLDAPSession::GetIncomingMessage(size_t index) const {
  // On an empty list GetLastIncomingMessage asks for 0 - 1, which wraps to the largest size_t and
  // so gets the empty view.
  return index < incoming_.size() ? ASN1View(incoming_[index]) : ASN1View();
}

std::string ProtocolLDAPSession::Dump() const {
  std::vector<std::string> ids;
  for (const LDAPRequest* request : requests_.GetRequests()) {
    ids.push_back(std::to_string(request->GetId()));
  }
  // RefCount is 1 for a living session and 0 for a dead one; it comes from IsDead, not from a
  // counter.
  std::string text = Format(
      "Name                 : \"%s\"\nSessionID            : %lu\nRefCount             : %lu\n"
      "State                : (%lu) %s\nRequest(s)           : %lu\nIncoming messages    : %lu\n"
      "Notify handler(s)    : %d\nRM notify handler(s) : %d\n\n",
      GetName(), GetId(), !IsDead(), GetState(), GetStateName(GetState()), ids.size(),
      incoming_.size(), listeners_.GetCount(), requests_.GetListenerCount());
  // The authentication choice holds the password, so only its kind is shown.
  const ASN1View authentication = parameters_.authenticationChoice;
  text += Format(
      "Session parameters:\n\nServer address: %s\nSession description: \"%s\"\n"
      "LDAP protocol version: %lu\nDistinguished name:\n\n%s\n\nAuthentication choice:\n\n%s\n\n",
      parameters_.serverAddress.ToTextWithPort(), parameters_.description,
      parameters_.protocolVersion, PrintIfSet(parameters_.distinguishedName),
      authentication ? authentication.GetSelectedName() : "<not set>");
  text +=
      Format("%lu Request ID(s):\n\n%s%s", ids.size(), Join(ids, ", "), ids.empty() ? "" : "\n\n");
  text += Format("%lu Incoming message(s):\n\n", incoming_.size());
  for (size_t i = 0; i < incoming_.size(); ++i) {
    text +=
        Format("Message #%lu/%lu:\n\n%s\n\n", i + 1, incoming_.size(), PrintIfSet(incoming_[i]));
  }
  return text;
}

void ProtocolLDAPSession::Enter(State state, LDAPSessionEventCode code) {
  // Set before the notification, so that a listener which asks for the state sees the new one.
  entity_.SetSessionState(state);
  listeners_.Notify(&LDAPSessionListener::OnSessionEvent, code, *this);
}

bool ProtocolLDAPSession::CheckBeforeBind(std::string_view operation) {
  // Created to connected pass; from binding on, the failure is recorded and the caller stops.
  return GetState() < kBinding || FailInState(operation);
}

bool ProtocolLDAPSession::FailInState(std::string_view operation) {
  return Fail(kInvalidState, OperationInState(operation, GetState(), kStateNames));
}

bool ProtocolLDAPSession::FailInNamedState(std::string_view operation) {
  return Fail(kInvalidState, Format("operation %s in state %s (%lu)", operation,
                                    GetStateName(GetState()), GetState()));
}

}  // namespace velafon
