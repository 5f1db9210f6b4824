// Runs a fuzz target over its seeds, for builds without libFuzzer.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "platform/bytes.h"

// The linked target defines both under the names libFuzzer calls, so its source serves either way.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " SEED_FOLDER\n";
    return EXIT_FAILURE;
  }
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    // std::endl flushes, so the name of a seed that aborts the target is already printed.
    std::cout << entry.path().filename() << std::endl;
    std::ifstream file(entry.path(), std::ios::binary);
    const velafon::Bytes seed(std::istreambuf_iterator<char>(file), {});
    LLVMFuzzerTestOneInput(seed.data(), seed.size());
    ++count;
  }
  // An empty folder counts as a failure, since nothing was run.
  return count > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
