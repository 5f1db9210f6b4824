#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "tests/sound/tones.h"

namespace velafon::test {

/// Something that collects sound. Its waits judge only what comes after they are called, and keep
/// the test's message loop running. A busy host may drop out now and then; they wait for a stretch
/// in which it did not.
class Ear {
 public:
  virtual ~Ear() = default;

  /// Everything that has come so far, from sample number `first` on.
  virtual Samples GetHeard(size_t first) = 0;

  /// Waits for an unbroken stretch of all these pitches together and nothing else.
  testing::AssertionResult Hears(const std::vector<int>& pitches,
                                 std::chrono::milliseconds length = kToneStretch);
  testing::AssertionResult Hears(int hz) { return Hears(std::vector{hz}); }
  testing::AssertionResult HearsSilence() { return Hears(std::vector<int>(), 2 * kToneStretch); }

  /// Does `press` again and again, each time giving its sound a while to come, until a stretch of
  /// all these pitches and nothing else follows one. For a sound as short as a keypad tone, which a
  /// busy host may break: one press that comes through whole is enough.
  testing::AssertionResult HearsAfter(const std::function<void()>& press,
                                      const std::vector<int>& pitches,
                                      std::chrono::milliseconds length);
};

}  // namespace velafon::test
