#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velafon {

/// The process-wide source of globally unique identifiers: a random start whose last four octets
/// then count up. For the user-interface thread only.
class UniqueId {
 public:
  using Octets = std::array<uint8_t, 16>;

  static Octets NextRaw();
  static Octets Generate() { return NextRaw(); }

  /// The text of the identifier generated last; all zeros before the first.
  static std::string ToText();

  /// The usual form of a GUID, such as "{04030201-0605-0807-090a-0b0c0d0e0f10}".
  static std::string FormatText(const Octets& id);
};

}  // namespace velafon
