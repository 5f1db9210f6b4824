#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "asn1/view.h"
#include "call/gateway_sequence.h"

namespace velafon {

/// One gateway of a profile. It can be copied like a value; a sequence holds counted copies.
class CGatewayRecord : public IGatewayRecord {
 public:
  static constexpr uint32_t kDefaultPort = 1720;

  explicit CGatewayRecord(std::string address = {}, uint32_t port = kDefaultPort,
                          bool enabled = true)
      : address_(std::move(address)), port_(port), enabled_(enabled) {}
  CGatewayRecord(const CGatewayRecord& other)
      : CGatewayRecord(other.address_, other.port_, other.enabled_) {}
  CGatewayRecord& operator=(const CGatewayRecord& other);
  bool operator==(const CGatewayRecord& other) const;

  /// To and from a GatewayRecord of the phone's schema. A record without an address has no value.
  static CGatewayRecord FromValue(ASN1View value);
  ASN1ValuePtr ToValue() const;

  const std::string& GetAddress() const override { return address_; }
  uint32_t GetPort() const override { return port_; }
  bool IsEnabled() const override { return enabled_; }
  void SetAddress(std::string address) override { address_ = std::move(address); }
  void SetPort(uint32_t port) override { port_ = port; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }

 private:
  std::string address_;
  uint32_t port_;
  bool enabled_;
};

}  // namespace velafon
