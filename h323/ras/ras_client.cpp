#include "h323/ras/ras_client.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/format.h"
#include "core/local_address.h"
#include "h323/alias_address.h"
#include "h323/ras/protocol_ras_client.h"
#include "h323/ras/ras_answer.h"
#include "h323/transport_address.h"
#include "platform/text.h"

namespace velafon {
namespace {

// Of a number only the first digit is looked at; the rest is checked when a request is built.
bool IsAcceptableAlias(std::string_view alias) {
  if (ConsumePrefix(alias, kE164AliasPrefix)) {
    return IsValidE164Number(alias.substr(0, 1)) && CountCharacters(alias) <= kMaxE164Length;
  }
  return ConsumePrefix(alias, kH323IDAliasPrefix) && IsValidH323ID(alias);
}

std::string AliasDetail(std::string_view operation, std::string_view alias) {
  return Format("operation %s, alias \"%s\"", operation, alias);
}

std::string AddressDetail(std::string_view operation, IPAddressPort address) {
  return Format("operation %s, address \"%s\"", operation, address.ToTextWithPort());
}

}  // namespace

RASClient::RASClient() : LastError({}, kRASErrorName) {}

void RASClient::Initialize() {
  if (protocol_) {
    return;
  }
  parameters_.Initialize();
  protocol_ = driver_.Attach(std::make_unique<ProtocolRASClient>(*this, "RAS Client"));
  driver_.Start();
}

void RASClient::OnRASChannelReady() {
  SetState(RASClientState::kInitialized);
  CollectRASAddresses();
  CollectCallSignallingAddresses(kCallSignallingPort);
  Notify(RASClientEventType::kInitialized);
}

void RASClient::Uninitialize() {
  if (!protocol_) {
    return;
  }
  Notify(RASClientEventType::kUninitializing);
  SetState(RASClientState::kNotInitialized);
  protocol_ = {};
  pendingRRQOrURQ_ = 0;
  pendingReregistration_ = 0;
  driver_.DetachAll();
  parameters_.Uninitialize();
}

bool RASClient::AddAlias(std::string_view alias) {
  if (!CheckChangeable("AddAlias")) {
    return false;
  }
  if (!IsAcceptableAlias(alias)) {
    return Fail(kInvalidAlias, AliasDetail("AddAlias", alias));
  }
  if (std::ranges::find(aliases_, alias) != aliases_.end()) {
    return Fail(kAliasPresent, AliasDetail("AddAlias", alias));
  }
  aliases_.emplace_back(alias);
  return true;
}

bool RASClient::RemoveAlias(std::string_view alias) {
  const auto found = std::ranges::find(aliases_, alias);
  if (found == aliases_.end()) {
    return Fail(kAliasAbsent, AliasDetail("RemoveAlias", alias));
  }
  if (!CheckChangeable("RemoveAlias")) {
    return false;
  }
  aliases_.erase(found);
  return true;
}

bool RASClient::RemoveAllAliases() {
  if (!CheckChangeable("RemoveAllAliases")) {
    return false;
  }
  aliases_.clear();
  return true;
}

uint32_t RASClient::GetRASPort() const {
  return protocol_ ? protocol_->GetLocalRASPort() : 0;
}

bool RASClient::CollectRASAddresses() {
  return ReplaceAddresses(rasAddresses_, GetLocalAddresses(GetRASPort()), "CollectRASAddresses");
}

bool RASClient::AddRASAddress(IPAddressPort address) {
  return AddAddress(rasAddresses_, address, "AddRASAddress", kRASAddressPresent);
}

bool RASClient::RemoveRASAddress(IPAddressPort address) {
  return RemoveAddress(rasAddresses_, address, "RemoveRASAddress", kRASAddressAbsent);
}

bool RASClient::RemoveAllRASAddresses() {
  return ReplaceAddresses(rasAddresses_, {}, "RemoveAllRASAddresses");
}

bool RASClient::CollectCallSignallingAddresses(uint32_t port) {
  return ReplaceAddresses(callSignallingAddresses_, GetLocalAddresses(port),
                          "CollectCallSignallingAddresses");
}

bool RASClient::AddCallSignallingAddress(IPAddressPort address) {
  return AddAddress(callSignallingAddresses_, address, "AddCallSignallingAddress",
                    kCallSignallingAddressPresent);
}

bool RASClient::RemoveCallSignallingAddress(IPAddressPort address) {
  return RemoveAddress(callSignallingAddresses_, address, "RemoveCallSignallingAddress",
                       kCallSignallingAddressAbsent);
}

bool RASClient::RemoveAllCallSignallingAddresses() {
  return ReplaceAddresses(callSignallingAddresses_, {}, "RemoveAllCallSignallingAddresses");
}

bool RASClient::AddAddress(Addresses& list, IPAddressPort address, std::string_view operation,
                           Error present) {
  if (!CheckChangeable(operation)) {
    return false;
  }
  if (std::ranges::find(list, address) != list.end()) {
    return Fail(present, AddressDetail(operation, address));
  }
  list.push_back(address);
  return true;
}

bool RASClient::RemoveAddress(Addresses& list, IPAddressPort address, std::string_view operation,
                              Error absent) {
  const auto found = std::ranges::find(list, address);
  if (found == list.end()) {
    return Fail(absent, AddressDetail(operation, address));
  }
  if (!CheckChangeable(operation)) {
    return false;
  }
  list.erase(found);
  return true;
}

bool RASClient::ReplaceAddresses(Addresses& list, Addresses addresses, std::string_view operation) {
  if (!CheckChangeable(operation)) {
    return false;
  }
  list = std::move(addresses);
  return true;
}

bool RASClient::SetGatekeeperAddress(IPAddressPort address) {
  if (!CheckChangeable("SetGatekeeperAddress")) {
    return false;
  }
  gatekeeper_ = address;
  return true;
}

bool RASClient::CheckChangeable(std::string_view operation) {
  return state_ == RASClientState::kInitialized ||
         Fail(kInvalidState, Format("operation %s", operation));
}

bool RASClient::SendRASMessage(std::unique_ptr<RASMessageEvent> event) {
  return PostToCodec(std::move(event), "SendRASMessage");
}

bool RASClient::SendToRASChannel(ASN1ValuePtr message, IPAddressPort destination) {
  return PostToCodec(std::make_unique<RASMessageEvent>(std::move(message), destination),
                     "SendToRASChannel (2)");
}

bool RASClient::PostToCodec(std::unique_ptr<RASMessageEvent> event, std::string_view operation) {
  if (state_ == RASClientState::kNotInitialized) {
    return Fail(kInvalidState, Format("operation %s", operation));
  }
  protocol_->PostToCodec(std::move(event));
  return true;
}

void RASClient::SetReregistrationInterval(uint32_t seconds) {
  reregistrationInterval_ = seconds;
  if (protocol_) {
    protocol_->SetReregistrationTimer(seconds != 0);
  }
}

// Sequence numbers are easy to guess, and a forged confirm could send a call anywhere: answers
// count only from the gatekeeper's address. A gatekeeper whose host has several addresses sends its
// own requests from the one that faces us, so from elsewhere a request is taken while it names the
// endpoint identifier that the registration confirm gave, which a stranger does not know. An
// InfoRequest names no endpoint; it is answered to the gatekeeper (see AnswerRASMessage).
bool RASClient::IsHeard(const RASMessageEvent& event) const {
  if (IsFromGatekeeper(event)) {
    return true;
  }
  const RASMessageType type = event.GetMessageType();
  if (!IsRASRequest(type) || !parameters_.GetEndpointIdentifier()) {
    return false;
  }
  return type == RASMessageType::kInfoRequest || NamesEndpoint(event);
}

bool RASClient::NamesEndpoint(const RASMessageEvent& event) const {
  const std::u32string_view own = parameters_.GetEndpointIdentifier().GetChars();
  return !own.empty() && event.View().GetSelected()["endpointIdentifier"].GetChars() == own;
}

bool RASClient::AnswerRASMessage(const RASMessageEvent& request, ASN1ValuePtr answer) {
  // The answer to an InfoRequest tells the endpoint identifier, which lets requests in: a stranger
  // must not learn it, and the gatekeeper takes it at the address that we registered with. Any
  // other request from elsewhere was heard because it named the endpoint.
  const bool toSender =
      IsFromGatekeeper(request) || request.GetMessageType() != RASMessageType::kInfoRequest;
  auto event =
      std::make_unique<RASMessageEvent>(std::move(answer), toSender ? request.peer : gatekeeper_);
  event->SetTag(request.GetTag());
  return SendRASMessage(std::move(event));
}

void RASClient::OnUnclaimedMessage(const RASMessageEvent& event) {
  if (event.GetMessageType() == RASMessageType::kUnregistrationRequest) {
    OnUnregistrationRequest(event);
  } else {
    listeners_.Notify(&RASClientListener::OnRASMessage, event);
  }
}

// A gatekeeper that shuts down ends the registrations (H.225.0 clause 7.6), and an endpoint must
// confirm. Only one that holds no registration refuses.
void RASClient::OnUnregistrationRequest(const RASMessageEvent& event) {
  if (state_ != RASClientState::kRegistered && state_ != RASClientState::kUnregistering) {
    AnswerRASMessage(
        event, BuildRASAnswer(event.View(), "unregistrationReject", "notCurrentlyRegistered"));
    return;
  }
  AnswerRASMessage(event, BuildRASAnswer(event.View(), "unregistrationConfirm"));
  // An URQ of ours that is still out ends as it will.
  if (IsRegistered()) {
    OnForgottenByGatekeeper();
  }
}

void RASClient::OnForgottenByGatekeeper() {
  if (!IsRegistered()) {
    return;
  }
  if (RASRequest* reregistration = requests_.FindRequest(pendingReregistration_)) {
    reregistration->Cancel();
  }
  DropRegistration(RASClientEventType::kUnregisteredByGatekeeper);
}

void RASClient::SetState(RASClientState state) {
  state_ = state;
  protocol_->SetEntityState(state);
}

void RASClient::Notify(RASClientEventType type) {
  listeners_.Notify(&RASClientListener::OnRASClientEvent, type, *this);
}

}  // namespace velafon
