#pragma once

#include <optional>
#include <string_view>

#include "sip/message/lexer.h"

namespace velafon {

/// The value of a ttl field whose parameter is absent.
inline constexpr int kNoTtl = -1;

/// Reads the leading digits of a ttl parameter: 0 to 255 (RFC 3261, 25.1).
inline std::optional<int> ReadTtl(std::string_view value) {
  constexpr uint32_t kMaxTtl = 255;
  const auto ttl = LeadingUnsigned(value);
  return ttl && *ttl <= kMaxTtl ? std::optional(static_cast<int>(*ttl)) : std::nullopt;
}

}  // namespace velafon
