#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/bytes.h"

namespace velafon {

using MD5Digest = std::array<uint8_t, 16>;

/// The running state of an MD5 message digest (RFC 1321), which SIP digest authentication and
/// RADIUS prescribe.
struct MD5Context {
  std::array<uint32_t, 4> state{};
  uint64_t count = 0;                ///< Input bits so far, modulo 2^64.
  std::array<uint8_t, 64> buffer{};  ///< Input that does not fill a block yet.
};

void MD5Init(MD5Context& context);
void MD5Update(MD5Context& context, ByteView input);

/// Ends the digest and wipes the context, which may hold a password.
MD5Digest MD5Final(MD5Context& context);

inline void MD5UpdateText(MD5Context& context, std::string_view text) {
  MD5Update(context, AsBytes(text));
}

inline MD5Digest MD5FinalDigest(MD5Context& context) {
  return MD5Final(context);
}

}  // namespace velafon
