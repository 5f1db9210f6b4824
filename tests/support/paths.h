#pragma once

#include <filesystem>
#include <string_view>

namespace velafon::test {

/// A file of the source tree or of the build tree, named from its root.
std::filesystem::path SourcePath(std::string_view name);
std::filesystem::path BuildPath(std::string_view name);

}  // namespace velafon::test
