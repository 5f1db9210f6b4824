#include "h323/ras/ras_request_kind.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/format.h"
#include "h323/alias_address.h"
#include "h323/transport_address.h"

namespace velafon {
namespace {

constexpr uint32_t kShortTimeoutMs = 3000;
constexpr uint32_t kLongTimeoutMs = 5000;
// In units of 100 bit/s.
constexpr uint32_t kBandWidth = 1;
constexpr std::string_view kNoConference = "0000000000000000";

std::string ProtocolIdentifier() {
  return Format("0.0.8.2250.0.%lu", RASEndpointParameters::GetProtocolVersion());
}

// Null if there are none, or if one of them is invalid.
ASN1ValuePtr Aliases(const RASClient& client) {
  return client.GetAliases().empty() ? nullptr : CreateAliasAddressList(client.GetAliases());
}

ASN1View EndpointIdentifier(const RASClient& client) {
  return client.GetEndpointParameters().GetEndpointIdentifier();
}

void FillGRQ(ASN1Slot body, const RASClient& client) {
  body["protocolIdentifier"] = ProtocolIdentifier();
  body["rasAddress"] = CreateTransportAddress(client.GetRASAddresses().front());
  body["endpointType"] = client.GetEndpointParameters().GetEndpointType();
  body["endpointAlias"] = Aliases(client);
}

void FillLRQ(ASN1Slot body, const RASClient& client) {
  body["endpointIdentifier"] = EndpointIdentifier(client);
  body["destinationInfo"] = CreateAliasAddressList({});
  body["replyAddress"] = CreateTransportAddress(client.GetRASAddresses().front());
}

// Version 1 of H.225.0 has no keepAlive and no endpointIdentifier to go with it.
void FillLightweightRRQ(ASN1Slot body, const RASClient& client) {
  const RASEndpointParameters& parameters = client.GetEndpointParameters();
  body["protocolIdentifier"] = ProtocolIdentifier();
  body["discoveryComplete"] = parameters.GetDiscoveryCompleteFlag();
  body["callSignalAddress"] = CreateTransportAddressList({});
  body["rasAddress"] = CreateTransportAddressList({});
  body["terminalType"] = parameters.GetEndpointType();
  body["endpointVendor"] = parameters.GetEndpointVendor();
}

void FillRRQ(ASN1Slot body, const RASClient& client) {
  FillLightweightRRQ(body, client);
  body["callSignalAddress"] = CreateTransportAddressList(client.GetCallSignallingAddresses());
  body["rasAddress"] = CreateTransportAddressList(client.GetRASAddresses());
  body["terminalAlias"] = Aliases(client);
}

void FillURQ(ASN1Slot body, const RASClient& client) {
  body["callSignalAddress"] = CreateTransportAddressList(client.GetCallSignallingAddresses());
  body["endpointAlias"] = Aliases(client);
  body["endpointIdentifier"] = EndpointIdentifier(client);
}

// The caller puts the call's own conference identifier and call reference in place of these.
void FillCall(ASN1Slot body, const RASClient& client) {
  body["endpointIdentifier"] = EndpointIdentifier(client);
  body["conferenceID"] = kNoConference;
  body["callReferenceValue"] = 0;
}

void FillAdmission(ASN1Slot body, const RASClient& client, bool answerCall) {
  FillCall(body, client);
  body["callType"].Select("pointToPoint");
  body["callModel"].Select("direct");
  body["srcInfo"] = CreateAliasAddressList({});
  if (ASN1ValuePtr aliases = Aliases(client)) {
    body[answerCall ? "destinationInfo" : "srcInfo"] = std::move(aliases);
  }
  body["bandWidth"] = kBandWidth;
  body["activeMC"] = false;
  body["answerCall"] = answerCall;
}

void FillARQ(ASN1Slot body, const RASClient& client) {
  FillAdmission(body, client, /*answerCall=*/false);
}

void FillAnswerARQ(ASN1Slot body, const RASClient& client) {
  FillAdmission(body, client, /*answerCall=*/true);
}

void FillBRQ(ASN1Slot body, const RASClient& client) {
  FillCall(body, client);
  body["bandWidth"] = kBandWidth;
}

void FillDRQ(ASN1Slot body, const RASClient& client) {
  FillCall(body, client);
  body["disengageReason"].Select("undefinedReason");
}

using enum RASClientState;
using enum RASProcedure;

constexpr RASRequestKind kKinds[] = {
    {"GRQ", "GRQ", "gatekeeperRequest", std::nullopt, kLongTimeoutMs, 3, FillGRQ},
    {"LRQ", "LRQ", "locationRequest", std::nullopt, kLongTimeoutMs, 3, FillLRQ},
    {"RRQ", "RRQ", "registrationRequest", kInitialized, kShortTimeoutMs, 3, FillRRQ, kRegistration},
    {"LightweightRRQ", "LightweightRRQ", "registrationRequest", kRegistered, kShortTimeoutMs, 3,
     FillLightweightRRQ},
    {"ReRRQ", "ReRRQ", "registrationRequest", kRegistered, kShortTimeoutMs, 3, FillRRQ,
     kReregistration},
    {"URQ", "URQ", "unregistrationRequest", kRegistered, kShortTimeoutMs, 2, FillURQ,
     kUnregistration},
    {"ARQ", "ARQ", "admissionRequest", kRegistered, kLongTimeoutMs, 3, FillARQ},
    {"ARQ-answer", "ARQ", "admissionRequest", kRegistered, kLongTimeoutMs, 3, FillAnswerARQ},
    {"BRQ", "BRQ", "bandwidthRequest", kRegistered, kShortTimeoutMs, 3, FillBRQ},
    {"DRQ", "DRQ", "disengageRequest", kRegistered, kShortTimeoutMs, 3, FillDRQ},
};

}  // namespace

const RASRequestKind* RASRequestKind::Find(std::string_view name) {
  const auto* found = std::ranges::find(kKinds, name, &RASRequestKind::name);
  return found == std::end(kKinds) ? nullptr : found;
}

}  // namespace velafon
