#include <gtest/gtest.h>

#include "tests/support/core_services.h"
#include "tests/support/sandbox.h"

namespace {

/// ctest gives each test a process. This keeps tests apart when the program is run by hand.
class FreshScratchFolder : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& /*test*/) override {
    velafon::test::ResetScratchFolder();
    velafon::test::ResetOptions();
  }
};

}  // namespace

int main(int argc, char** argv) {
  velafon::test::EnterSandbox(argv);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(
      std::make_unique<FreshScratchFolder>().release());
  return RUN_ALL_TESTS();
}
