#pragma once

#include <string>
#include <string_view>

namespace velafon::test {

/// A path in the test's scratch folder that ends in `name` and was not handed out before.
std::string NewScratchPath(std::string_view name);

/// Writes a file and the folders above it, or fails the test.
void WriteTestFile(const std::string& path, std::string_view contents);

/// Empty for a file that does not exist.
std::string ReadTestFile(const std::string& path);

}  // namespace velafon::test
