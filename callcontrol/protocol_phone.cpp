// CProtocolPhone: start-up and the list of calls. Dialling and the exit have files of their own.

#include "callcontrol/protocol_phone.h"

#include <algorithm>
#include <utility>

#include "callcontrol/endpoint_description.h"
#include "callcontrol/entity_phone.h"
#include "callcontrol/gatekeeper_services.h"
#include "core/log_colors.h"
#include "core/options.h"
#include "core/protocol_driver.h"
#include "core/protocol_tcp.h"
#include "core/protocol_tcp_connection_server.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/endpoint_description.h"
#include "media/multimedia_engine.h"
#include "sip/stack/sip_core.h"

namespace velafon {
namespace {

// Holds the phone that GetInstance returns, or null. The constructor overwrites it without a test,
// while the destructor clears it only if it still points to the phone being destroyed, so the end
// of an older phone leaves a newer one in place.
CProtocolPhone* instance = nullptr;

// Looks the call up anew for each operation, so an identifier whose call is gone gives false
// instead of a dangling pointer. False can therefore mean either that there is no such call or
// that the call itself refused. The argument types are deduced from both the method and the
// values, so the two must match exactly.
template <typename... Arguments>
bool ApplyToCall(ProtocolId callId, bool (CProtocolCall::*operation)(Arguments...),
                 Arguments... arguments) {
  CProtocolCall* call = CProtocolCall::FindCall(callId);
  return call && (call->*operation)(arguments...);
}

// The cast gives null for a call of another kind, which then counts as not waiting.
bool IsAwaitingSetup(const Protocol& call) {
  const auto* h323 = dynamic_cast<const ProtocolH323Call*>(&call);
  return h323 && h323->IsAwaitingSetup();
}

}  // namespace

// The static casts below hold because AcceptConnection adds only a ProtocolH323Call to
// setupWaits_. Adding a call of another kind there would make them undefined.
CProtocolPhone::CProtocolPhone(std::string name)
    : Protocol(std::move(name)),
      entity_(AddEntity<CEntityPhone>(*this)),
      // A SETUP that has come is read before the wait is judged; the end of the wait is told to the
      // call behind it, and does nothing once the call has seen a SETUP.
      setupWaits_(
          kMaxSetupWaits, IsAwaitingSetup,
          [](Protocol& call) { static_cast<ProtocolH323Call&>(call).EndSetupWait(); },
          [](Protocol& call) { static_cast<ProtocolH323Call&>(call).TakeInArrived(); }) {
  instance = this;
}

CProtocolPhone::~CProtocolPhone() {
  if (instance == this) {
    instance = nullptr;
  }
  // PrepareExit may have added this phone as a listener, and the directory must not go on calling
  // an object that is destroyed.
  if (ILSRegistrationController* directory = FindSubsystem(kILSRegistrationControllerName)) {
    directory->RemoveListener(this);
  }
}

CProtocolPhone* CProtocolPhone::GetInstance() {
  return instance;
}

void CProtocolPhone::Initialize() {
  Protocol::Initialize();
  listener_ = GetDriver()->Attach(std::make_unique<ProtocolTCPConnectionServer>(
      signallingPort_, "ProtocolTCPConnectionServer for Q.931/H.225"));
  listener_->SetUpper(*this);

  // Must exist before StartRegistration, which returns false as long as gatekeeper_ is null.
  gatekeeper_ = std::make_unique<GatekeeperServices>(*this);
  if (GetOptions().UseGatekeeper) {
    StartRegistration();
  }

  sipCore_ = GetDriver()->Attach(std::make_unique<CProtocolSIPCore>(GetId(), "ProtocolSIPCore"));
  sipCore_->SetUpper(*this);
  // At once, so that the window hears what SIP can do as it hears that the phone can dial.
  sipCore_->Initialize();
  LogInfo() << "SIP initialized";

  if (GetOptions().UseILS) {
    LogOnToDirectory();
  }
  // Comes last, so that the client hears of the start only after the listener, the gatekeeper
  // services and SIP have been set up and the directory log-on has been tried.
  if (client_) {
    client_->OnInitialized();
  }
}

void CProtocolPhone::LogOnToDirectory() const {
  const Options& options = GetOptions();
  const std::string server = Format("%s:%d", options.ServerAddress, options.ServerPort);
  ILSRegistrationController* directory = FindSubsystem(kILSRegistrationControllerName);
  if (!directory) {
    LogInfo() << "Protocol " << Blue("ILS") << ": " << BoldOn << "warning" << BoldOff
              << ": skipping ILS log on to the directory at " << PeerText(server)
              << " because ILS subsystem was not properly initialized";
    return;
  }
  // The options are handed over before Register, which starts the log-on.
  directory->SetFromOptions(options);
  // The directory may fail only once its name is known, when the phone may be gone.
  const auto failed = [id = GetId(), server, directory] {
    Log(LogLevel::kInfo, "Phone", id)
        << Red("ILS Error") << ": failed to log on to directory at " << Green(server) << " ("
        << PeerText(directory->GetLastErrorText()) << ")";
  };
  // A false result means that the log-on failed at once, so the lambda is run here; for a later
  // failure the directory holds it as a callback.
  if (!directory->Register(options.ServerAddress, options.ServerPort, failed)) {
    failed();
  }
}

// Once gatekeeper_ is reset, the registration and admission methods below return false or an empty
// address, since each of them tests it first.
void CProtocolPhone::OnDetach() {
  listener_.MarkDeadAndForget();
  sipCore_.MarkDeadAndForget();
  gatekeeper_.reset();
}

void CProtocolPhone::AcceptConnection(std::unique_ptr<ProtocolTCP> connection) {
  // During an exit the connection is simply dropped: it is owned by the parameter and goes with
  // it.
  if (closing_) {
    return;
  }
  if (CProtocolCall* call =
          Adopt(std::make_unique<ProtocolH323Call>(GetId(), std::move(connection)))) {
    setupWaits_.Add(*call);
  }
}

// No OnCallCreated is sent from here, unlike in PlaceCall; the client side hears of the call
// through kCallUpdated. A call that Adopt turns down is destroyed without notice.
void CProtocolPhone::AttachIncomingCall(std::unique_ptr<CProtocolCall> call) {
  if (CProtocolCall* adopted = Adopt(std::move(call))) {
    adopted->SetActive(true);
    adopted->Notify(kCallUpdated);
  }
}

// Takes ownership of the call and passes it on to the driver; the pointer returned does not own
// it. Null means that the call was missing or not created, and then it is neither listed nor kept.
// The upper protocol and the identifier are set first because the move into Attach leaves the
// local pointer empty.
CProtocolCall* CProtocolPhone::Adopt(std::unique_ptr<CProtocolCall> call) {
  if (!call || !call->IsCreated()) {
    return nullptr;
  }
  call->SetUpper(*this);
  AddCallId(call->GetId());
  return GetDriver()->Attach(std::move(call));
}

// Also drops identifiers whose protocol no longer exists, so one stale entry cannot keep the list
// from becoming empty. ContinueExit runs whenever the list is empty here, even with no exit under
// way, because it also tells the client that all calls have ended.
void CProtocolPhone::RemoveCallId(ProtocolId callId) {
  std::erase(callIds_, callId);
  PurgeCallIds();
  if (callIds_.empty()) {
    ContinueExit();
  }
}

void CProtocolPhone::PurgeCallIds() {
  std::erase_if(callIds_, [](ProtocolId id) { return !FindById(id); });
}

// Identifiers can outlive their calls, so each is looked up before it counts. HasRoomForCall
// compares the result with kMaxCalls: with 15 offered calls there is room for one more, with 16
// there is none.
size_t CProtocolPhone::CountOfferedCalls() const {
  return static_cast<size_t>(std::ranges::count_if(callIds_, [](ProtocolId id) {
    const CProtocolCall* call = CProtocolCall::FindCall(id);
    return call && call->IsOffered();
  }));
}

ProtocolId CProtocolPhone::FindCallByAddress(std::string_view address) {
  // Needed before the loop, which uses the result of FindCall without testing it for null.
  PurgeCallIds();
  for (const ProtocolId id : callIds_) {
    if (FindCall(id)->GetAddressString() == address) {
      return id;
    }
  }
  return 0;
}

bool CProtocolPhone::Hangup(ProtocolId callId) {
  return ApplyToCall(callId, &CProtocolCall::Hangup);
}

bool CProtocolPhone::Accept(ProtocolId callId) {
  if (!ApplyToCall(callId, &CProtocolCall::Accept)) {
    return false;
  }
  // Only an accepted call is made active. The result of this step is ignored, so true means that
  // the call was accepted, not that it became active.
  SetActive(callId, true);
  return true;
}

bool CProtocolPhone::Reject(ProtocolId callId) {
  return ApplyToCall(callId, &CProtocolCall::Reject);
}

bool CProtocolPhone::SetActive(ProtocolId callId, bool active) {
  return ApplyToCall(callId, &CProtocolCall::SetActive, active);
}

bool CProtocolPhone::EnableIncomingAudio(ProtocolId callId, bool enable) {
  return ApplyToCall(callId, &CProtocolCall::EnableIncomingAudio, enable);
}

bool CProtocolPhone::EnableOutgoingAudio(ProtocolId callId, bool enable) {
  return ApplyToCall(callId, &CProtocolCall::EnableOutgoingAudio, enable);
}

std::optional<SessionInfo> CProtocolPhone::GetSessionInfo(ProtocolId callId) const {
  const CProtocolCall* call = FindCall(callId);
  return call ? std::optional(call->GetSessionInfo()) : std::nullopt;
}

void CProtocolPhone::HangupAll() {
  PurgeCallIds();
  // Runs over a copy, because a call that ends during Hangup may be taken out of callIds_ by
  // RemoveCallId, which would invalidate the iteration.
  for (const ProtocolId id : std::vector(callIds_)) {
    Hangup(id);
  }
  // With no calls to begin with, no removal follows that could carry an exit on, so it is carried
  // on from here.
  if (callIds_.empty()) {
    ContinueExit();
  }
}

// In-band tones go once to the engine, whatever the number of calls. Otherwise the key goes to
// each call whose sender has started, and the result is true if at least one of them took it.
bool CProtocolPhone::SendDTMF(char key) {
  CMultimediaEngine& engine = GetMultimediaEngine();
  if (GetOptions().DTMFType == kDTMFInBand) {
    return engine.SendDTMFTone(key);
  }
  bool sent = false;
  for (const ProtocolId id : std::vector(callIds_)) {
    // The right side of the compound assignment is evaluated even when sent is already true, so
    // one success does not keep the key from the remaining calls.
    sent |= engine.IsSenderStarted(id) && ApplyToCall(id, &CProtocolCall::SendDTMF, key);
  }
  return sent;
}

bool CProtocolPhone::StartRegistration() {
  // An exit would wait for this registration for ever.
  return !closing_ && gatekeeper_ && gatekeeper_->StartRegistration();
}

bool CProtocolPhone::Unregister() {
  return gatekeeper_ && gatekeeper_->Unregister();
}

bool CProtocolPhone::IsRegistered() const {
  return gatekeeper_ && gatekeeper_->IsRegistered();
}

bool CProtocolPhone::IsRegistrationPending() const {
  return gatekeeper_ && gatekeeper_->IsRegistrationPending();
}

IPAddressPort CProtocolPhone::GetGatekeeperAddress() const {
  return gatekeeper_ ? gatekeeper_->GetGatekeeperAddress() : IPAddressPort{};
}

bool CProtocolPhone::RequestAdmission(ProtocolId callId, const CallAdmissionRecord& record,
                                      const ParsedAddressH323* destination) {
  return gatekeeper_ && gatekeeper_->RequestAdmission({callId, record, destination});
}

bool CProtocolPhone::Disengage(ProtocolId callId, const CallAdmissionRecord& record) {
  return gatekeeper_ && gatekeeper_->Disengage(callId, record);
}

ASN1ValuePtr CProtocolPhone::BuildEndpointType() const {
  return CreateTerminalEndpointType(BuildVendorIdentifier());
}

}  // namespace velafon
