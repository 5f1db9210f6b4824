#pragma once

// One character in the long form of UTF-8 (RFC 2279): up to six octets, and no special treatment of
// surrogates or of values beyond Unicode.

#include <cstddef>
#include <string>
#include <string_view>

namespace velafon {

enum class Utf8Result {
  kOk = 0,
  kInvalidFirstOctet = 1,
  kInvalidFollowingOctet = 2,
  kCutShort = 3,
  kOverlong = 4,
  kBufferTooSmall = 5,
};

struct Utf8Char {
  Utf8Result result = Utf8Result::kOk;
  char32_t value = 0;
  size_t length = 0;  ///< In octets.
};

size_t Utf8LengthOfChar(char32_t value);

/// Appends the character, without its bit 31, and returns the number of octets.
size_t Utf8EncodeChar(std::string& out, char32_t value);

/// Reads the character at the front of `data`.
Utf8Char Utf8DecodeChar(std::string_view data);

}  // namespace velafon
