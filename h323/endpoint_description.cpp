#include "h323/endpoint_description.h"

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"

namespace velafon {

ASN1ValuePtr CreateVendorIdentifier(std::string_view productId, std::string_view versionId) {
  ASN1Builder identifier(kH225Module, "VendorIdentifier");
  const ASN1Slot vendor = identifier["vendor"];
  vendor["t35CountryCode"] = 0;
  vendor["t35Extension"] = 0;
  vendor["manufacturerCode"] = 0;
  identifier["productId"] = productId;
  identifier["versionId"] = versionId;
  return identifier.Take();
}

ASN1ValuePtr CreateTerminalEndpointType(ASN1View vendor) {
  ASN1Builder type(kH225Module, "EndpointType");
  type["vendor"] = vendor;
  type.Select("terminal");
  type["mc"] = false;
  type["undefinedNode"] = false;
  return type.Take();
}

}  // namespace velafon
