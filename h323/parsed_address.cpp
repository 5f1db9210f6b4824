/*
 * Names the called party of an admission request. FillDestination asks two virtual creators in
 * turn, and an address kind overrides the one that it can answer; a kind that overrides neither
 * gets false.
 */
#include "h323/parsed_address.h"

#include <utility>

#include "h323/alias_address.h"
#include "h323/transport_address.h"

namespace velafon {

bool ParsedAddressH323::FillDestination(ASN1Slot request) const {
  if (!request.View()) {
    return false;
  }
  // The transport address goes first, and an unresolved host still gives one, so the alias is not
  // tried as a fallback.
  if (ASN1ValuePtr address = CreateDestinationTransportAddress()) {
    request["destCallSignalAddress"] = std::move(address);
    return true;
  }
  if (ASN1ValuePtr alias = CreateDestinationAlias()) {
    // Removing the field first leaves exactly one alias, whatever the request held.
    request["destinationInfo"].Remove();
    request["destinationInfo"].Append() = std::move(alias);
    return true;
  }
  return false;
}

ASN1ValuePtr ParsedAddressH323IP::CreateDestinationTransportAddress() const {
  return CreateTransportAddress(host.GetAddress());
}

ASN1ValuePtr ParsedAddressH323GW::CreateDestinationAlias() const {
  return CreateE164Alias(number);
}

ASN1ValuePtr ParsedAddressH323GKIP::CreateDestinationTransportAddress() const {
  return CreateTransportAddress(host.GetAddress());
}

ASN1ValuePtr ParsedAddressH323GKE164::CreateDestinationAlias() const {
  return CreateE164Alias(number);
}

ASN1ValuePtr ParsedAddressH323GKH323ID::CreateDestinationAlias() const {
  return CreateH323IDAlias(name);
}

}  // namespace velafon
