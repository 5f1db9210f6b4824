#include "tests/support/sandbox.h"

// A live stack sends to whatever address its input names, so every target runs in the sandbox.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv) {
  velafon::test::EnterSandbox(*argv);
  return 0;
}
