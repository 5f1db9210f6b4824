#pragma once

#include <string>
#include <utility>

#include "asn1/view.h"

namespace velafon {

/// Holds an H.225.0 EndpointType, or none, and says what kind of endpoint it describes.
class EndpointTypeInfo {
 public:
  explicit EndpointTypeInfo(ASN1ValuePtr value = nullptr) : value_(std::move(value)) {}

  void Set(ASN1ValuePtr value) { value_ = std::move(value); }
  ASN1View Get() const { return value_; }

  /// Empty if the endpoint does not say. Control characters show as ".".
  std::string GetProductId() const { return Get()["vendor"]["productId"].GetText(); }
  std::string GetVersionId() const { return Get()["vendor"]["versionId"].GetText(); }

  bool IsGatekeeper() const { return static_cast<bool>(Get()["gatekeeper"]); }
  bool IsGateway() const { return static_cast<bool>(Get()["gateway"]); }

 private:
  ASN1ValuePtr value_;
};

}  // namespace velafon
