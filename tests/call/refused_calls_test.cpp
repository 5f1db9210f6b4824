#include "call/refused_calls.h"

#include <string>
#include <string_view>

#include <gmock/gmock.h>

#include "tests/support/core_services.h"

namespace velafon {
namespace {

constexpr std::string_view kRefused =
    "Incoming call refused: the phone has all the calls it takes.";

std::string Counted(size_t refused) {
  return "Incoming calls taken again; " + std::to_string(refused) +
         " were refused while the phone had all the calls it takes.";
}

// The phone is asked whether it has room once a second while callers are refused, and never
// while no count is open, so that a phone that refuses nobody is not woken for it.
TEST(RefusedCalls, ThePhoneIsLookedAtOnlyWhileACountIsOpen) {
  test::CoreServices services;
  services.StartLogging();
  bool room = false;
  int looks = 0;
  RefusedCalls refused("SIP", [&] {
    ++looks;
    return room;
  });
  services.loop.Advance(10000);
  EXPECT_EQ(looks, 0) << "nobody refused";

  refused.Refuse();
  refused.Refuse();
  services.loop.Advance(3000);
  EXPECT_EQ(looks, 3);
  EXPECT_EQ(services.CountInLog(kRefused), 1U);
  EXPECT_EQ(services.CountInLog("Incoming calls taken again"), 0U) << "still full";
  room = true;
  services.loop.Advance(1000);
  EXPECT_EQ(services.CountInLog(Counted(2)), 1U) << services.logText;
  services.loop.Advance(10000);
  EXPECT_EQ(looks, 4) << "looked at after the count";

  // A call taken writes the count at once, and the look ends with it.
  looks = 0;
  room = false;
  refused.Refuse();
  refused.Take();
  EXPECT_EQ(services.CountInLog(Counted(1)), 1U) << services.logText;
  services.loop.Advance(10000);
  EXPECT_EQ(looks, 0) << "looked at after the count";
  EXPECT_EQ(services.CountInLog(kRefused), 2U) << "the first of each spell";
}

}  // namespace
}  // namespace velafon
