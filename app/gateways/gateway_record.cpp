#include "app/gateways/gateway_record.h"

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"

namespace velafon {

CGatewayRecord& CGatewayRecord::operator=(const CGatewayRecord& other) {
  if (this != &other) {
    address_ = other.address_;
    port_ = other.port_;
    enabled_ = other.enabled_;
  }
  return *this;
}

bool CGatewayRecord::operator==(const CGatewayRecord& other) const {
  return address_ == other.address_ && port_ == other.port_ && enabled_ == other.enabled_;
}

CGatewayRecord CGatewayRecord::FromValue(ASN1View value) {
  const uint32_t port = value["port"].GetInteger().value_or(0);
  return CGatewayRecord(value["address"].GetText(), port == 0 ? kDefaultPort : port,
                        value["enabled"].IsTrue());
}

ASN1ValuePtr CGatewayRecord::ToValue() const {
  if (address_.empty()) {
    return nullptr;
  }
  ASN1Builder record(kVelafonModule, "GatewayRecord");
  record["address"] = address_;
  record["port"] = port_;
  record["enabled"] = enabled_;
  return record.Take();
}

}  // namespace velafon
