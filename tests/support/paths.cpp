/*
 * Joins a name to a root set at build time; an absolute name would replace the root.
 */
#include "tests/support/paths.h"

namespace velafon::test {

std::filesystem::path SourcePath(std::string_view name) {
  return std::filesystem::path(VELAFON_SOURCE_DIR) / name;
}

std::filesystem::path BuildPath(std::string_view name) {
  return std::filesystem::path(VELAFON_BUILD_DIR) / name;
}

}  // namespace velafon::test
