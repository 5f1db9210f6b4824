#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ip_address_port.h"

namespace velafon {

/// A host, given by name or as a dotted quad, with a port. The address of a name is known once a
/// look-up made without blocking has given it (AddressLookUp, TakeLookUp); nothing here asks the
/// name service for it.
class HostAddressPort {
 public:
  HostAddressPort() = default;
  HostAddressPort(std::string_view host, uint32_t port) { Set(host, port); }
  explicit HostAddressPort(IPAddressPort address)
      : address_(address), isNumeric_(true), resolved_(true) {}

  void Set(std::string_view host, uint32_t port);

  /// True for a name whose address is not known yet and whose look-up has not failed.
  bool NeedsLookUp() const { return !resolved_ && !lookUpFailed_; }
  /// Keeps the answer of a look-up made without blocking; none means the name service gave up,
  /// which is kept too, so that nothing looks the name up again.
  void TakeLookUp(const std::vector<uint32_t>& addresses);
  /// Finds the name of a numeric host.
  bool ReverseLookup();

  /// All zero while the address is not known.
  IPAddressPort GetAddress() const { return resolved_ ? address_ : IPAddressPort{}; }
  /// The text that was set, or else the result of a reverse look-up.
  const std::string& GetHostName();
  uint32_t GetPort() const { return address_.port; }
  bool IsNumeric() const { return isNumeric_; }
  bool IsResolved() const { return resolved_; }

  /// "host : 1720 (192.0.2.7 : 1720)", with as much as is known.
  std::string ToText() const;
  /// "host:1720"; a name with port 0 stands alone.
  std::string ToShortText() const;

 private:
  IPAddressPort address_;
  std::string hostName_;
  bool isNumeric_ = false;
  bool resolved_ = false;
  bool lookUpFailed_ = false;
};

}  // namespace velafon
