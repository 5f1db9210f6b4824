/*
 * Builds the ASN.1 values with which the phone names its product and answers a gatekeeper's
 * InfoRequest, reading what it reports from the RAS client at the moment of the call.
 */
#include "callcontrol/endpoint_description.h"

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "core/build_info.h"
#include "h323/alias_address.h"
#include "h323/endpoint_description.h"
#include "h323/ras/ras_client.h"
#include "h323/transport_address.h"

namespace velafon {

ASN1ValuePtr BuildVendorIdentifier() {
  return CreateVendorIdentifier("Korvat® Velafon", GetBuildInfo().GetBuildNumberText());
}

ASN1ValuePtr BuildInfoRequestResponse(const RASClient& client, ASN1View infoRequest) {
  if (client.GetRASAddresses().empty()) {
    return nullptr;
  }
  ASN1Builder message(kH225Module, "RasMessage");
  const ASN1Slot response = message["infoRequestResponse"];
  // The response repeats the request's sequence number, by which the gatekeeper matches the two.
  response["requestSeqNum"] = infoRequest["requestSeqNum"];
  response["endpointType"] = client.GetEndpointParameters().GetEndpointType();
  response["endpointIdentifier"] = client.GetEndpointParameters().GetEndpointIdentifier();
  // Only one address goes here, and front() needs a list that is not empty, hence the check above.
  response["rasAddress"] = CreateTransportAddress(client.GetRASAddresses().front());
  response["callSignalAddress"] = CreateTransportAddressList(client.GetCallSignallingAddresses());
  response["endpointAlias"] = CreateAliasAddressList(client.GetAliases());
  return message.Take();
}

}  // namespace velafon
