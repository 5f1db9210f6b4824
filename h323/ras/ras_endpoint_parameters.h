#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "asn1/view.h"
#include "core/ip_address_port.h"

namespace velafon {

class RASClient;

/// What kind of endpoint the RAS client says it is, and what the gatekeeper's registration confirm
/// has told it. The latter is empty without a registration. Refusals set the client's last error.
class RASEndpointParameters {
 public:
  explicit RASEndpointParameters(RASClient& client) : client_(client) {}

  /// The version of H.225.0 that we speak.
  static constexpr uint32_t GetProtocolVersion() { return 1; }

  bool GetDiscoveryCompleteFlag() const { return discoveryComplete_; }
  ASN1View GetEndpointType() const { return endpointType_; }
  ASN1View GetEndpointVendor() const { return vendor_; }

  /// These work only while the client is initialised and not registered; the vendor may also be set
  /// before.
  bool SetDiscoveryCompleteFlag(bool complete);
  bool SetEnpointType(ASN1ValuePtr type);
  bool SetEndpointVendor(ASN1ValuePtr vendor);

  uint32_t GetGatekeeperProtocolVersion() const { return registration_.protocolVersion; }
  std::string GetGatekeeperIdentifierText() const;
  /// The identifier as it must go back to the gatekeeper; its text may have lost characters.
  ASN1View GetEndpointIdentifier() const { return registration_.endpointIdentifier; }
  std::string GetEndpointIdentifierText() const { return GetEndpointIdentifier().GetText(); }
  const std::vector<IPAddressPort>& GetGatekeeperCallSignallingAddresses() const {
    return registration_.callSignallingAddresses;
  }
  /// The first of them, or all zero.
  IPAddressPort GetGatekeeperCallSignallingAddress() const;
  const std::vector<std::string>& GetRegisteredAliases() const { return registration_.aliases; }

 private:
  friend class RASClient;

  struct Registration {
    uint32_t protocolVersion = 0;
    ASN1ValuePtr gatekeeperIdentifier;
    ASN1ValuePtr endpointIdentifier;
    std::vector<IPAddressPort> callSignallingAddresses;
    std::vector<std::string> aliases;
  };

  void Initialize();
  void Uninitialize();
  /// Everything of a RegistrationConfirm but its aliases.
  void StoreConfirm(ASN1View confirm);

  RASClient& client_;
  bool discoveryComplete_ = false;
  ASN1ValuePtr endpointType_;
  ASN1ValuePtr vendor_;
  Registration registration_;
};

}  // namespace velafon
