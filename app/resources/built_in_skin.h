#pragma once

#include <string_view>

#include "platform/bytes.h"

namespace velafon {

inline constexpr std::string_view kBuiltInSkinName = "SKIN102";

/// The text of built_in.ski.
ByteView GetBuiltInSkin();

}  // namespace velafon
