#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "core/ip_address_port.h"
#include "platform/bytes.h"

namespace velafon {

using NASOctetBuffer = Bytes;

/// A RADIUS client (network access server) whose requests we answer.
struct NASEntry {
  /// The secret is the low 8 bits of each character of the password.
  static NASEntry FromPassword(IPAddressPort address, std::string_view password);

  IPAddressPort address;
  NASOctetBuffer secret;
};

/// The RADIUS clients by IPv4 address; their ports do not count.
class NASTable {
 public:
  /// Replaces an entry with the same IPv4 address.
  void SetAt(NASEntry entry);
  void RemoveAll() { entries_.clear(); }
  /// Null if there is none.
  const NASEntry* Lookup(uint32_t address) const;

  /// Pairs of address and entry.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::map<uint32_t, NASEntry> entries_;
};

}  // namespace velafon
