/*
 * Hands out numbered paths in the scratch folder, and writes and reads whole files for the tests.
 */
#include "tests/support/scratch_files.h"

#include <atomic>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "tests/support/sandbox.h"

namespace velafon::test {

std::string NewScratchPath(std::string_view name) {
  // Atomic, so that threads get different numbers too: the first call with "output" gives a name
  // "1-output".
  static std::atomic<int> count = 0;
  return ScratchPath(std::to_string(++count) + '-' + std::string(name));
}

void WriteTestFile(const std::string& path, std::string_view contents) {
  // The path needs a slash, before which the folder ends. The flush makes a failed write show in
  // the stream before it is tested.
  EXPECT_TRUE(CreateFolder(path.substr(0, path.rfind('/'))) && std::ofstream(path, std::ios::binary)
                                                                   << contents << std::flush)
      << "Cannot write " << path;
}

std::string ReadTestFile(const std::string& path) {
  return ReadTextFile(path, std::numeric_limits<size_t>::max()).value_or("");
}

}  // namespace velafon::test
