#pragma once

// The kinds of H.323 dial string.

#include <string>
#include <string_view>

#include "asn1/builder.h"
#include "call/address_string_parser.h"
#include "core/host_address_port.h"

namespace velafon {

/// Where an H.323 call goes, and by which route.
struct ParsedAddressH323 : ParsedAddress {
  enum class Kind { kIP = 1, kGW = 2, kGK = 3, kGWHunt = 4 };

  ParsedAddressH323(std::string_view text, Kind addressKind)
      : ParsedAddress(kProtocolH323, text), kind(addressKind) {}

  /// Names the called party in an AdmissionRequest. False if the address names nobody there.
  bool FillDestination(ASN1Slot request) const;
  /// An AliasAddress, or null.
  virtual ASN1ValuePtr CreateDestinationAlias() const { return nullptr; }
  /// A TransportAddress, or null. It is all zero for a host that cannot be resolved.
  virtual ASN1ValuePtr CreateDestinationTransportAddress() const { return nullptr; }

  Kind kind;
};

/// H323:IP:host[:port]
struct ParsedAddressH323IP : ParsedAddressH323 {
  explicit ParsedAddressH323IP(std::string_view text) : ParsedAddressH323(text, Kind::kIP) {}
  ASN1ValuePtr CreateDestinationTransportAddress() const override;

  HostAddressPort host;
};

/// H323:GW:gateway:number[:port]
struct ParsedAddressH323GW : ParsedAddressH323 {
  explicit ParsedAddressH323GW(std::string_view text) : ParsedAddressH323(text, Kind::kGW) {}
  ASN1ValuePtr CreateDestinationAlias() const override;

  HostAddressPort gateway;
  std::string number;
};

/// A call that the gatekeeper admits and directs.
struct ParsedAddressH323GK : ParsedAddressH323 {
  enum class SubKind { kIP = 1, kE164 = 2, kH323ID = 3 };

  ParsedAddressH323GK(std::string_view text, SubKind addressSubKind)
      : ParsedAddressH323(text, Kind::kGK), subKind(addressSubKind) {}

  SubKind subKind;
};

/// H323:GK:IP:host[:port]
struct ParsedAddressH323GKIP : ParsedAddressH323GK {
  explicit ParsedAddressH323GKIP(std::string_view text) : ParsedAddressH323GK(text, SubKind::kIP) {}
  ASN1ValuePtr CreateDestinationTransportAddress() const override;

  HostAddressPort host;
};

/// H323:GK:E164:number
struct ParsedAddressH323GKE164 : ParsedAddressH323GK {
  explicit ParsedAddressH323GKE164(std::string_view text)
      : ParsedAddressH323GK(text, SubKind::kE164) {}
  ASN1ValuePtr CreateDestinationAlias() const override;

  std::string number;
};

/// H323:GK:H323ID:name
struct ParsedAddressH323GKH323ID : ParsedAddressH323GK {
  explicit ParsedAddressH323GKH323ID(std::string_view text)
      : ParsedAddressH323GK(text, SubKind::kH323ID) {}
  ASN1ValuePtr CreateDestinationAlias() const override;

  std::string name;
};

/// H323:GWHUNT:number[:profile]
struct ParsedAddressH323GWHunt : ParsedAddressH323 {
  explicit ParsedAddressH323GWHunt(std::string_view text)
      : ParsedAddressH323(text, Kind::kGWHunt) {}

  std::string number;
  /// Empty if the string names none.
  std::string profile;
};

}  // namespace velafon
