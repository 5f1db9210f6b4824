#include "h323/radius/user_authentication_agent.h"

#include <memory>
#include <optional>
#include <utility>

#include "core/format.h"
#include "core/local_address.h"
#include "core/protocol_driver.h"
#include "core/protocol_udp.h"
#include "h323/radius/protocol_radius_message_codec.h"
#include "h323/radius/radius_message.h"

namespace velafon {
namespace {

constexpr std::string_view kNASIdentifier = VELAFON_NAS_IDENTIFIER;
static_assert(kNASIdentifier.size() == 24, "VELAFON_NAS_IDENTIFIER must have 24 characters");

// The gatekeeper names the endpoint by an address that reaches it: one of this host's, and a
// loopback one only when the gatekeeper is itself on loopback.
bool CanBeReachedAt(uint32_t claimed, uint32_t gatekeeper) {
  return IsLocalAddress(claimed) && (!IsLoopback(claimed) || IsLoopback(gatekeeper));
}

// The Reply-Message of the reject; nothing if the request is to be accepted.
std::optional<std::string> FindObjection(const RadiusMessage& request, ByteView secret) {
  const RadiusAttribute* identifier = request.FindAttribute(kRadiusNASIdentifier);
  if (!identifier) {
    return "NAS-Identifier attribute absent";
  }
  if (AsText(identifier->GetData()) != kNASIdentifier) {
    return Format("NAS-Identifier is not \"%s\"", kNASIdentifier);
  }
  const std::optional<Bytes> password = request.DecodeUserPassword(secret);
  if (!password) {
    return "Failed to retrieve User-Password";
  }
  IPAddressPort claimed;
  if (!claimed.Parse(AsText(*password), 0)) {
    return "Password is not correct";
  }
  if (!CanBeReachedAt(claimed.address, request.GetPeer().address)) {
    return "Password incorrect";
  }
  return std::nullopt;
}

}  // namespace

UserAuthenticationAgent::UserAuthenticationAgent(std::string name) : Protocol(std::move(name)) {}

std::string_view UserAuthenticationAgent::GetNASIdentifier() {
  return kNASIdentifier;
}

void UserAuthenticationAgent::Initialize() {
  Protocol::Initialize();
  transport_ = GetDriver()->Attach(
      std::make_unique<ProtocolUDP>(kRadiusPort, "RADIUS server UDP", /*reportErrors=*/false));
  codec_ = GetDriver()->Attach(std::make_unique<ProtocolRadiusMessageCodec>());
  Stack(*codec_, *transport_);
  Stack(*this, *codec_);
}

void UserAuthenticationAgent::OnDetach() {
  codec_.MarkDeadAndForget();
  transport_.MarkDeadAndForget();
}

EventPtr UserAuthenticationAgent::FilterEvent(EventPtr event, bool /*fromAbove*/) {
  if (event->GetType() != EVENT_RADIUS_MESSAGE || event->GetCode() != kRadiusAccessRequest) {
    return event;
  }
  OnAccessRequest(event->As<RadiusMessage>());
  return nullptr;
}

void UserAuthenticationAgent::OnAccessRequest(const RadiusMessage& request) {
  const NASEntry* nas = table_.Lookup(request.GetPeer().address);
  if (!nas) {
    return;
  }
  const std::optional<std::string> objection = FindObjection(request, nas->secret);
  auto answer =
      std::make_unique<RadiusMessage>(objection ? kRadiusAccessReject : kRadiusAccessAccept);
  answer->SetPeer(request.GetPeer());
  answer->SetIdentifier(request.GetIdentifier());
  answer->SetAuthenticator(request.GetAuthenticator());
  answer->CopyProxyStates(request);
  if (objection) {
    answer->AddTextAttribute(kRadiusReplyMessage, *objection);
  }
  answer->SetResponseAuthenticator(nas->secret);
  SendDown(std::move(answer));
}

}  // namespace velafon
