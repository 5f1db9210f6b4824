#include "h323/transport_address.h"

#include <memory>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/module_registry.h"
#include "asn1/values/strings.h"

namespace velafon {
namespace {

constexpr uint32_t kIPv4Size = 4;

std::optional<IPAddressPort> ReadAddress(ASN1View octets, ASN1View port) {
  const std::optional<uint32_t> address = GetIPv4FromOctetString(octets);
  if (!address) {
    return std::nullopt;
  }
  return IPAddressPort{*address, port.GetInteger().value_or(0)};
}

}  // namespace

ASN1ValuePtr CreateIPv4OctetString(uint32_t address) {
  Bytes octets;
  AppendBigEndian32(octets, address);
  return std::make_unique<ASN1OctetString>(kIPv4Size, kIPv4Size, octets);
}

std::optional<uint32_t> GetIPv4FromOctetString(ASN1View octets) {
  const Bytes address = octets.GetOctets();
  if (address.size() < kIPv4Size) {
    return std::nullopt;
  }
  return ReadBigEndian32(address);
}

ASN1ValuePtr CreateTransportAddress(IPAddressPort address) {
  ASN1Builder value(kH225Module, "TransportAddress");
  value["ipAddress"]["ip"] = CreateIPv4OctetString(address.address);
  value["ipAddress"]["port"] = address.port;
  return value.Take();
}

std::optional<IPAddressPort> GetTransportAddress(ASN1View address) {
  const ASN1View ip = address["ipAddress"];
  return ReadAddress(ip["ip"], ip["port"]);
}

ASN1ValuePtr CreateTransportAddressList(std::span<const IPAddressPort> addresses) {
  ASN1Builder list(
      ASN1ModuleRegistry::Instance().CreateSequenceOf(kH225Module, "TransportAddress"));
  for (const IPAddressPort address : addresses) {
    list.Append() = CreateTransportAddress(address);
  }
  return list.Take();
}

std::optional<std::vector<IPAddressPort>> GetTransportAddressList(ASN1View list) {
  const ASN1ElementViews elements = list.GetElements();
  if (elements.empty()) {
    return std::nullopt;
  }
  std::vector<IPAddressPort> addresses;
  for (const ASN1View element : elements) {
    if (const std::optional<IPAddressPort> address = GetTransportAddress(element)) {
      addresses.push_back(*address);
    }
  }
  return addresses;
}

ASN1ValuePtr CreateH245TransportAddress(IPAddressPort address) {
  ASN1Builder value(kH245Module, "TransportAddress");
  const ASN1Slot ip = value["unicastAddress"]["iPAddress"];
  ip["network"] = CreateIPv4OctetString(address.address);
  ip["tsapIdentifier"] = address.port;
  return value.Take();
}

std::optional<IPAddressPort> GetH245TransportAddress(ASN1View address) {
  const ASN1View ip = address["unicastAddress"]["iPAddress"];
  const std::optional<IPAddressPort> read = ReadAddress(ip["network"], ip["tsapIdentifier"]);
  // A group written as a unicast address is still a group, and the phone has no multicast.
  return read && !IsMulticastOrBroadcast(read->address) ? read : std::nullopt;
}

}  // namespace velafon
