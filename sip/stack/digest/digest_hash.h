#pragma once

#include <string>
#include <string_view>

#include "core/md5.h"

namespace velafon {

// The hashes of digest authentication (RFC 2617, 3.2.2), in lower-case hex. Texts enter them as
// their UTF-8 bytes.

std::string CvtHex(const MD5Digest& digest);

std::string DigestCalcHA1(std::string_view algorithm, std::string_view user, std::string_view realm,
                          std::string_view password, std::string_view nonce,
                          std::string_view cnonce);

/// Without a `qop`, the nonce count and the cnonce are not used; the entity hash only with
/// "auth-int".
std::string DigestCalcResponse(std::string_view ha1, std::string_view nonce,
                               std::string_view nonceCount, std::string_view cnonce,
                               std::string_view qop, std::string_view method, std::string_view uri,
                               std::string_view entityHash = {});

}  // namespace velafon
