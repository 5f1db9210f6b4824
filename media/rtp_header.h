#pragma once

#include <cstdint>
#include <optional>

#include "platform/bytes.h"

namespace velafon {

/// The fixed header of RFC 3550 section 5.1. Whatever follows it counts as payload: the version,
/// padding, extension and CSRC count are sent as 2, 0, 0, 0 and not examined on receipt.
struct RTPHeader {
  static constexpr size_t kSize = 12;

  uint8_t payloadType = 0;
  uint16_t sequence = 0;
  uint32_t timestamp = 0;
  uint32_t ssrc = 0;

  /// None when the datagram is too short to hold a header.
  static std::optional<RTPHeader> Parse(ByteView datagram);

  Bytes MakePacket(ByteView payload) const;
};

}  // namespace velafon
