#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velafon {

/// Octets that are owned, and octets that are only looked at.
using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes ToBytes(ByteView bytes) {
  return {bytes.begin(), bytes.end()};
}

void AppendBytes(Bytes& target, ByteView bytes);

/// Numbers in network byte order. The caller has checked that `bytes` is long enough.
uint16_t ReadBigEndian16(ByteView bytes);
uint32_t ReadBigEndian32(ByteView bytes);
void AppendBigEndian16(Bytes& target, uint16_t value);
void AppendBigEndian32(Bytes& target, uint32_t value);

/// Two lower-case digits for each octet.
std::string ToHex(ByteView bytes);

/// Reads pairs of digits of either case; blanks between the pairs are skipped.
std::optional<Bytes> FromHex(std::string_view text);

}  // namespace velafon
