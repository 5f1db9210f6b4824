#include "h323/ras/ras_endpoint_parameters.h"

#include <utility>

#include "h323/endpoint_description.h"
#include "h323/ras/ras_client.h"
#include "h323/transport_address.h"
#include "platform/text.h"

namespace velafon {
namespace {

// The last arc of "0.0.8.2250.0.4".
uint32_t VersionOf(ASN1View protocolIdentifier) {
  const std::string text = protocolIdentifier.GetText();
  return ParseNumber<uint32_t>(Split(text, '.').back()).value_or(0);
}

}  // namespace

bool RASEndpointParameters::SetDiscoveryCompleteFlag(bool complete) {
  if (!client_.CheckChangeable("SetDiscoveryCompleteFlag")) {
    return false;
  }
  discoveryComplete_ = complete;
  return true;
}

bool RASEndpointParameters::SetEnpointType(ASN1ValuePtr type) {
  if (!client_.CheckChangeable("SetEnpointType")) {
    return false;
  }
  endpointType_ = std::move(type);
  return true;
}

bool RASEndpointParameters::SetEndpointVendor(ASN1ValuePtr vendor) {
  if (!client_.IsIdle()) {
    return client_.Fail(RASClient::kInvalidState, "operation SetEnpointType");
  }
  vendor_ = std::move(vendor);
  return true;
}

std::string RASEndpointParameters::GetGatekeeperIdentifierText() const {
  return ASN1View(registration_.gatekeeperIdentifier).GetText();
}

IPAddressPort RASEndpointParameters::GetGatekeeperCallSignallingAddress() const {
  const std::vector<IPAddressPort>& addresses = GetGatekeeperCallSignallingAddresses();
  return addresses.empty() ? IPAddressPort{} : addresses.front();
}

void RASEndpointParameters::Initialize() {
  if (!vendor_) {
    vendor_ = CreateVendorIdentifier("<unknown>", "0");
  }
  endpointType_ = CreateTerminalEndpointType(vendor_);
}

void RASEndpointParameters::Uninitialize() {
  endpointType_ = nullptr;
  vendor_ = nullptr;
  registration_ = {};
}

void RASEndpointParameters::StoreConfirm(ASN1View confirm) {
  registration_.protocolVersion = VersionOf(confirm["protocolIdentifier"]);
  registration_.gatekeeperIdentifier = confirm["gatekeeperIdentifier"].Clone();
  registration_.endpointIdentifier = confirm["endpointIdentifier"].Clone();
  registration_.callSignallingAddresses =
      GetTransportAddressList(confirm["callSignalAddress"]).value_or(std::vector<IPAddressPort>());
}

}  // namespace velafon
