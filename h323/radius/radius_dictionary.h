#pragma once

// What RFC 2865 defines: the codes of packets, and the types of attributes with their limits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velafon {

enum RadiusCode : uint8_t {
  kRadiusAccessRequest = 1,
  kRadiusAccessAccept = 2,
  kRadiusAccessReject = 3,
  kRadiusAccessChallenge = 11,
};

/// The types that we act on.
enum RadiusAttributeType : uint8_t {
  kRadiusUserPassword = 2,
  kRadiusCHAPPassword = 3,
  kRadiusNASIPAddress = 4,
  kRadiusReplyMessage = 18,
  kRadiusState = 24,
  kRadiusNASIdentifier = 32,
  kRadiusProxyState = 33,
};

enum class RadiusValueKind { kText, kString, kAddress, kInteger, kTime };

struct RadiusAttributeInfo {
  /// Null for a type that RFC 2865 does not define.
  static const RadiusAttributeInfo* Find(uint8_t type);

  uint8_t type;
  std::string_view name;
  RadiusValueKind kind;
  /// Both include the type and length octets.
  uint8_t minLength;
  uint8_t maxLength;
  /// How often it may occur in a Request, an Accept, a Reject and a Challenge (section 5.44).
  std::array<uint8_t, 4> maxCounts;
};

/// How often a packet may hold an attribute. Codes other than those of RadiusCode have no limit.
size_t GetMaxRadiusAttributeCount(uint32_t code, uint8_t type);

}  // namespace velafon
