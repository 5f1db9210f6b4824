#pragma once

#include <memory>
#include <string_view>

#include "sip/message/headers/header.h"

namespace velafon {

/// A new, empty header of that type, ready for a received value. Null for the types that have no
/// class: Encryption, Response-Key and those of authentication.
std::unique_ptr<CHeader> CreateHeader(ESIPHeaderType type);

/// The same for a long or compact name in upper case, without the colon; null for any other text.
std::unique_ptr<CHeader> CreateHeaderByName(std::string_view upperCaseName);

}  // namespace velafon
