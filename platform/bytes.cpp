/*
 * Turns octets into numbers and hex text and back. The 32-bit functions are built from the 16-bit
 * ones, high half first, and the appending ones grow the caller's buffer at its end.
 */
#include "platform/bytes.h"

#include "platform/text.h"

namespace velafon {

void AppendBytes(Bytes& target, ByteView bytes) {
  target.insert(target.end(), bytes.begin(), bytes.end());
}

uint16_t ReadBigEndian16(ByteView bytes) {
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

uint32_t ReadBigEndian32(ByteView bytes) {
  return uint32_t{ReadBigEndian16(bytes)} << 16 | ReadBigEndian16(bytes.subspan(2));
}

void AppendBigEndian16(Bytes& target, uint16_t value) {
  target.push_back(static_cast<uint8_t>(value >> 8));
  target.push_back(static_cast<uint8_t>(value));
}

void AppendBigEndian32(Bytes& target, uint32_t value) {
  AppendBigEndian16(target, static_cast<uint16_t>(value >> 16));
  AppendBigEndian16(target, static_cast<uint16_t>(value));
}

std::string ToHex(ByteView bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

std::optional<Bytes> FromHex(std::string_view text) {
  Bytes bytes;
  // "0a 1B" gives the octets 0x0a and 0x1b, and blank text gives an empty list rather than a
  // failure.
  for (text = TrimLeft(text); !text.empty(); text = TrimLeft(text.substr(2))) {
    const std::optional<uint8_t> byte = ParseNumber<uint8_t>(text.substr(0, 2), 16);
    // The size test refuses a lone last digit, and keeps the substr(2) in the loop header from
    // starting past the end.
    if (text.size() < 2 || !byte) {
      return std::nullopt;
    }
    bytes.push_back(*byte);
  }
  return bytes;
}

}  // namespace velafon
