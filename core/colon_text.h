#pragma once

// Dial strings are fields between colons.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velafon {

/// What stands before the first colon; nothing if there is no colon.
std::optional<std::string_view> SplitScheme(std::string_view text);

/// The fields between the colons; none at all if the text begins with a colon.
std::vector<std::string> SplitColonList(std::string_view text);

}  // namespace velafon
