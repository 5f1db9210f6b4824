/*
 * Checks timers and listener lists on a simulated clock. Advance moves the clock and lets timers
 * fire on the way, while Skip only moves it, which makes them late. The fixture listens to the
 * timers it starts, noting every event code and, for an expiry, its name, time and lateness;
 * onExpiry lets a test act from inside the notification.
 */
#include <gmock/gmock.h>

#include "core/format.h"
#include "core/timer_manager.h"
#include "tests/support/core_services.h"

namespace velafon {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// The tick count wraps 150 ms into each test.
struct TimerTest : testing::Test, test::CoreServices, TimerListener {
  TimerTest() : CoreServices(0U - 150) {}
  // Stopping reports to listeners, so it has to happen here, while codes and the other members
  // that OnTimerEvent writes to still exist.
  ~TimerTest() override { timers.Stop(); }

  Ref<Timer> Start(uint32_t timeoutMs, const char* name) {
    Ref<Timer> timer = timers.CreateTimer(timeoutMs, name);
    timer->AddListener(this);
    EXPECT_TRUE(timer->Start());
    return timer;
  }

  void OnTimerEvent(TimerEventCode code, Timer* timer, uint32_t lateness) override {
    codes.push_back(code);
    if (code == TIMER_EVENT_EXPIRED) {
      // Adding 150 undoes the starting offset, so times read as milliseconds since the test began,
      // also after the wrap.
      expiries.push_back(Format("%s at %u+%u", timer->GetName(), GetTickCount() + 150, lateness));
      onExpiry(*timer);
    }
  }

  std::vector<TimerEventCode> codes;
  std::vector<std::string> expiries;
  std::function<void(Timer&)> onExpiry = [](Timer&) {};
};

TEST_F(TimerTest, ExpireInOrderAcrossTheWrap) {
  Start(TimerManager::kMaximumTimeout, "never");
  Start(300, "d");
  Start(100, "a");
  Start(200, "b");
  loop.Advance(160);
  // Started at 160, so it is due at 200 together with b, which was started earlier and fires
  // first.
  Start(40, "c");
  loop.Advance(1000);
  EXPECT_THAT(expiries, ElementsAre("a at 100+0", "b at 200+0", "c at 200+0", "d at 300+0"));
}

// Its system timer comes a little late, so that more ticks have passed than a signed difference
// can tell.
TEST_F(TimerTest, LongestTimeoutFiresWhenLate) {
  Start(TimerManager::kMaximumTimeout, "longest");
  loop.Skip(TimerManager::kMaximumTimeout + 30);
  Start(100, "other");
  EXPECT_THAT(expiries, ElementsAre("longest at 2147483677+30"));
}

TEST_F(TimerTest, LateTimerHasNothingRemainingAndFiresWhenAnotherStarts) {
  const Ref<Timer> late = Start(100, "late");
  // Passes the due time by 30 ms without firing; what remains is then 0 rather than a negative
  // number wrapped round.
  loop.Skip(130);
  EXPECT_EQ(late->GetRemaining(), 0);
  EXPECT_EQ(late->GetElapsed(), 130);
  Start(TimerManager::kMaximumTimeout, "never");
  EXPECT_THAT(expiries, ElementsAre("late at 130+30"));
}

TEST_F(TimerTest, ListenerMayRestartOrCloseTimers) {
  Start(100, "a");
  const Ref<Timer> other = Start(100, "b");
  // Both timers are due at 100, so a closes b just before b's own turn, and b must stay silent.
  // The first expiry restarts a for 200, the second closes it.
  onExpiry = [&](Timer& timer) {
    other->Close();
    if (expiries.size() == 1) {
      timer.Restart();
    } else {
      timer.Close();
    }
  };
  loop.Advance(1000);
  EXPECT_THAT(expiries, ElementsAre("a at 100+0", "a at 200+0"));
  EXPECT_EQ(timers.GetTimerCount(), 0);
}

TEST_F(TimerTest, MisuseIsRefusedWithItsText) {
  const Ref<Timer> timer = Start(10, "t");
  EXPECT_FALSE(timer->SetTimeout(9));
  EXPECT_EQ(timer->GetLastErrorText(), "invalid state (operation SetTimeout, in state Started)");
  EXPECT_THAT(timers.Dump(), HasSubstr("[Started]        10 /         0 /        10 \"t\"\n"));

  // SetTimeout takes the 9 once the timer is stopped; the minimum is enforced by Start, which
  // fails without sending an event.
  ASSERT_TRUE(timer->Stop() && timer->SetTimeout(9));
  EXPECT_FALSE(timer->Start());
  EXPECT_THAT(timer->GetLastErrorText(), HasSubstr("9 ms, that is less than minimum allowed"));
  ASSERT_TRUE(timer->SetTimeout(10) && timer->Start());

  timers.Stop();
  EXPECT_THAT(codes, ElementsAre(TIMER_EVENT_STARTED, TIMER_EVENT_STOPPED, TIMER_EVENT_STARTED,
                                 TIMER_EVENT_STOPPED, TIMER_EVENT_CLOSED));
  EXPECT_FALSE(timer->Restart());
  EXPECT_FALSE(timers.CreateTimer(10, "u"));
  EXPECT_EQ(timers.GetLastErrorText(), "timer manager not initialized (operation CreateTimer)");
}

TEST(ListenerList, SkipsListenersRemovedDuringTheNotification) {
  using Listener = std::function<void()>;
  auto list = std::make_unique<ListenerList<Listener>>();
  std::string calls;
  Listener second = [&] { calls += "2"; };
  Listener first = [&] { list->Remove(&second), calls += "1"; };
  // Destroys the list in the middle of its own Notify, which must then touch nothing of it. The
  // entry after this one is not called; it would go through the null pointer.
  Listener third = [&] { list.reset(), calls += "3"; };
  for (Listener* listener : {&first, &second, &third, &first}) {
    list->Add(listener);
  }
  list->Notify([](Listener& listener) { listener(); });
  EXPECT_EQ(calls, "13");
}

}  // namespace
}  // namespace velafon
