#pragma once

// IPv4 addresses as H.225.0 and H.245 values. The readers give nothing for an absent value and for
// any other kind of address.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "asn1/view.h"
#include "core/ip_address_port.h"

namespace velafon {

/// The well-known TCP port of H.225.0 call signalling.
inline constexpr uint32_t kCallSignallingPort = 1720;

ASN1ValuePtr CreateIPv4OctetString(uint32_t address);
std::optional<uint32_t> GetIPv4FromOctetString(ASN1View octets);

/// H.225.0's TransportAddress.
ASN1ValuePtr CreateTransportAddress(IPAddressPort address);
std::optional<IPAddressPort> GetTransportAddress(ASN1View address);

ASN1ValuePtr CreateTransportAddressList(std::span<const IPAddressPort> addresses);
/// The IPv4 addresses among the elements; nothing if there are no elements at all.
std::optional<std::vector<IPAddressPort>> GetTransportAddressList(ASN1View list);

/// H.245's TransportAddress, in its unicast form. One that names a multicast group or a broadcast
/// address is read as none.
ASN1ValuePtr CreateH245TransportAddress(IPAddressPort address);
std::optional<IPAddressPort> GetH245TransportAddress(ASN1View address);

}  // namespace velafon
