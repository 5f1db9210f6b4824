#pragma once

#include <string_view>

#include "platform/bytes.h"

namespace velafon::test {

/// The octets of a hexadecimal literal.
inline Bytes Hex(std::string_view text) {
  return FromHex(text).value();
}

}  // namespace velafon::test
