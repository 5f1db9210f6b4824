/*
 * Checks how a driver steps protocol layers and their entities, above all when a step changes the
 * structure it runs in. The fixture stacks a recorder above and below one driven layer holding a
 * Probe, so an event that no row ignores ends in the probe's seen list or in a recorder. Sending
 * only queues an event; it moves once the loop runs a tick, a prompt turn ends, or RunUntilIdle
 * steps the layer directly. Tests therefore queue their events, let the driver work, then compare
 * the records.
 */
#include "core/protocol.h"

#include <algorithm>

#include <gmock/gmock.h>

#include "core/entity_timer.h"
#include "core/protocol_driver_timer.h"
#include "core/waiting_connections.h"
#include "tests/support/core_services.h"
#include "tests/support/hang_guard.h"
#include "tests/support/recording_protocol.h"

namespace velafon {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

EventPtr MakeEvent(uint32_t code, EventType type = EVENT_CALL_NOTIFICATION) {
  return std::make_unique<Event>(type, code);
}

std::vector<uint32_t> CodesOf(const test::RecordingProtocol& recorder) {
  std::vector<uint32_t> codes;
  for (const EventPtr& event : recorder.events) {
    codes.push_back(event->GetCode());
  }
  return codes;
}

class Probe : public Entity {
 public:
  enum State : uint32_t { kIdle = kFirstState, kBusy };
  enum Codes : uint32_t { kStart = 1, kIgnored, kRefused, kAct, kTimeout };

  explicit Probe(Protocol& protocol) : Entity(protocol, kIdle, {EVENT_CALL_NOTIFICATION}) {}

  std::vector<std::string> seen;
  std::function<void()> action;
  EntityTimer timer{*this, kTimeout};

 private:
  // Rows are tried from the top and the first match decides, so the kBusy row has to stay last:
  // higher up it would swallow kIgnored, kRefused and kAct once the probe is busy. A timeout can
  // match no other row, so an idle probe records none.
  const StateTableEntry* GetStateTable() const override {
    static constexpr StateTableEntry kTable[] = {
        Row<&Probe::OnIdle_Start>(kIdle, EVENT_CALL_NOTIFICATION, kStart),
        IgnoreRow(kAny, kAny, kIgnored),
        Row<&Probe::OnAny_Refused>(kAny, kAny, kRefused),
        Row<&Probe::OnAny_Act>(kAny, kAny, kAct),
        Row<&Probe::OnBusy_Any>(kBusy, kAny),
        MakeStateTableEnd(),
    };
    return kTable;
  }

  bool OnIdle_Start(EventPtr& /*event*/) {
    seen.emplace_back("start");
    SetState(kBusy);
    return true;
  }
  // False lets the event travel on as if no row had matched; the later rows are not tried.
  bool OnAny_Refused(EventPtr& /*event*/) { return false; }
  bool OnAny_Act(EventPtr& /*event*/) {
    action();
    // Touches the probe after the action has run, so an action that removes this entity relies on
    // its destruction being put off until the handler has returned.
    seen.emplace_back("acted");
    return true;
  }
  bool OnBusy_Any(EventPtr& event) {
    seen.push_back(event->GetType() == EVENT_TIMER ? "timeout" : std::to_string(event->GetCode()));
    return true;
  }
};

struct ProtocolTest : testing::Test, test::CoreServices {
  ProtocolTest() {
    Protocol::Stack(upper, layer);
    Protocol::Stack(layer, lower);
  }

  Protocol& Add(const char* name) { return *driver.Attach(std::make_unique<Protocol>(name)); }

  test::RecordingProtocol upper;
  test::RecordingProtocol lower;
  // Declaration order matters: Add needs the driver from the CoreServices base, and the probe
  // needs the layer. The recorders are plain members that the driver does not own or count.
  Protocol& layer = Add("Layer");
  Probe& probe = layer.AddEntity<Probe>(layer);
};

TEST_F(ProtocolTest, FirstMatchingRowDecidesAndTheRestTravelsOn) {
  // The unary plus turns each enumerator into a uint32_t, so the list has one element type. The
  // idle probe has no row for 9, which goes down; 2 is ignored; the first 1 makes the probe busy,
  // and the second meets the kBusy row and is recorded as "1".
  for (const uint32_t code : {9U, +Probe::kIgnored, +Probe::kStart, +Probe::kStart}) {
    upper.SendDown(MakeEvent(code));
  }
  lower.SendUp(MakeEvent(Probe::kRefused));
  lower.SendUp(MakeEvent(Probe::kIgnored, EVENT_H245_PRIMITIVE));
  // Urgent, so it overtakes the two events before it and also kStart: a busy probe would have
  // recorded it as "8".
  layer.PostFromBelow(MakeEvent(8), /*urgent=*/true);
  loop.RunPending();

  EXPECT_THAT(probe.seen, ElementsAre("start", "1"));
  EXPECT_THAT(CodesOf(lower), ElementsAre(9));
  EXPECT_THAT(CodesOf(upper), ElementsAre(8, Probe::kRefused, Probe::kIgnored));
}

TEST_F(ProtocolTest, TickEndsAfterTenPassesAndAsksForAnother) {
  loop.RunPending();
  for (int i = 0; i < 15; ++i) {
    upper.SendDown(MakeEvent(9));
  }
  // One pass moves one event through the layer, so ten passes leave five of the 15 for a second
  // tick.
  ASSERT_TRUE(loop.RunOne(0));
  EXPECT_EQ(lower.events.size(), 10);
  EXPECT_EQ(loop.RunPending(), 1);
  EXPECT_EQ(lower.events.size(), 15);
  EXPECT_THAT(driver.DumpPerformance(), testing::HasSubstr("  Steps: 15\n  Step time (min/avg"));
}

TEST_F(ProtocolTest, APromptTurnTicksTheDriversWokenInItWhenItEnds) {
  loop.RunPending();
  {
    const ProtocolDriver::PromptTurn turn;
    upper.SendDown(MakeEvent(9));
    EXPECT_THAT(lower.events, IsEmpty());
  }
  EXPECT_THAT(CodesOf(lower), ElementsAre(9));
  EXPECT_EQ(loop.RunPending(), 0);

  // Like any tick it lets the loop in after ten passes; what is left is posted.
  {
    const ProtocolDriver::PromptTurn turn;
    for (int i = 0; i < 15; ++i) {
      upper.SendDown(MakeEvent(8));
    }
  }
  // One event from the first turn and ten from this one; the other five need the posted tick,
  // which makes 16.
  EXPECT_EQ(lower.events.size(), 11);
  EXPECT_EQ(loop.RunPending(), 1);
  EXPECT_EQ(lower.events.size(), 16);

  // A driver that goes before the turn ends is forgotten.
  {
    const ProtocolDriver::PromptTurn turn;
    auto other = std::make_unique<ProtocolDriverTimer>();
    other->Start();
    other.reset();
  }
}

// A driver runs only between Start and Stop, also for a turn.
TEST_F(ProtocolTest, APromptTurnLeavesAStoppedDriverToItsStart) {
  loop.RunPending();
  driver.Stop();
  {
    const ProtocolDriver::PromptTurn turn;
    upper.SendDown(MakeEvent(9));
  }
  EXPECT_THAT(lower.events, IsEmpty());
  driver.Start();
  loop.RunPending();
  EXPECT_THAT(CodesOf(lower), ElementsAre(9));

  // Stopped after the wake-up, before the turn ends.
  {
    const ProtocolDriver::PromptTurn turn;
    upper.SendDown(MakeEvent(8));
    // The turn has already seen this driver's wake-up, yet its end must leave a stopped driver
    // unticked; the 8 stays queued until the Start below.
    driver.Stop();
  }
  loop.RunPending();
  EXPECT_THAT(CodesOf(lower), ElementsAre(9));
  driver.Start();
  loop.RunPending();
  EXPECT_THAT(CodesOf(lower), ElementsAre(9, 8));
}

TEST_F(ProtocolTest, StepMayDestroyItsNeighbourAndTheNextProtocol) {
  Protocol& victim = Add("Victim");
  Protocol& survivor = Add("Survivor");
  const ProtocolHandle<Protocol> handle(&victim);
  Protocol::Stack(layer, victim);
  survivor.SetUpper(upper);
  survivor.PostFromBelow(MakeEvent(7));
  // Tick is called from within a tick, and the owner that Detach returns is dropped at once, so
  // the victim dies while the pass is still under way. The survivor's 7 must come through all the
  // same.
  probe.action = [&] {
    driver.Tick();
    driver.Detach(victim);
  };
  upper.SendDown(MakeEvent(Probe::kAct));
  upper.SendDown(MakeEvent(9));
  loop.RunPending();

  EXPECT_FALSE(handle);
  EXPECT_THAT(CodesOf(upper), ElementsAre(7));
  EXPECT_EQ(driver.DumpProtocols(), "2 protocol(s) attached to this protocol driver:\n" +
                                        FormatProtocolLine(1, layer) +
                                        FormatProtocolLine(2, survivor));
}

TEST_F(ProtocolTest, StepMayRemoveItsOwnEntityOrDetachEverything) {
  Probe& second = layer.AddEntity<Probe>(layer);
  // The first kAct goes to probe, the entity added first, which removes itself in the middle of
  // its own handler. That leaves the second kAct to the other entity, whose action takes away
  // every protocol, the running one included.
  probe.action = [&] { layer.RemoveEntity(probe); };
  second.action = [&] { driver.DetachAll(); };
  Add("Other");
  upper.SendDown(MakeEvent(Probe::kAct));
  upper.SendDown(MakeEvent(Probe::kAct));
  loop.RunPending();

  EXPECT_EQ(driver.GetProtocolCount(), 0);
  EXPECT_EQ(Protocol::GetLiveCount(), 2);
}

TEST_F(ProtocolTest, StepMayDetachItsOwnProtocolWhichTheDriverThenLeavesAlone) {
  std::unique_ptr<Protocol> kept;
  probe.action = [&] {
    kept = driver.Detach(layer);
    layer.MarkDead();  // Its new owner's concern now, not the driver's.
  };
  upper.SendDown(MakeEvent(Probe::kAct));
  upper.SendDown(MakeEvent(9));
  {
    const test::HangGuard guard("the driver went on with a protocol that its step had detached");
    loop.RunPending();
  }

  EXPECT_EQ(kept.get(), &layer);
  EXPECT_EQ(driver.GetProtocolCount(), 0);
  EXPECT_THAT(CodesOf(lower), IsEmpty()) << "no longer stepped by the driver";
  // Steps the layer without its driver, which shows that the 9 was still waiting in its queue.
  ProtocolDriver::RunUntilIdle(layer);
  EXPECT_THAT(CodesOf(lower), ElementsAre(9));
}

TEST_F(ProtocolTest, IdleProtocolMarkedDeadIsDetachedAndDestroyed) {
  struct Reporter : Protocol {
    explicit Reporter(test::RecordingProtocol& neighbour) : Protocol("Reporter") {
      SetUpper(neighbour);
    }
    void Initialize() override { SendUp(MakeEvent(1)); }
    void OnDetach() override { SendUp(MakeEvent(2)); }
  };
  ProtocolHandle<Reporter> reporter = driver.Attach(std::make_unique<Reporter>(upper));
  loop.RunPending();
  // No event is queued here, so marking the protocol dead has to wake the driver by itself.
  reporter->MarkDead();
  loop.RunPending();
  EXPECT_FALSE(reporter);
  EXPECT_THAT(CodesOf(upper), ElementsAre(1, 2));
}

TEST_F(ProtocolTest, PassLooksOnlyAtProtocolsWithWorkAndKeepsTheirOrder) {
  // Stands for the transactions and connections that wait for a timer or a peer.
  struct Waiting : Protocol {
    Waiting() : Protocol("Waiting") {}
    bool HasPendingEvents() const override {
      ++looks;
      return Protocol::HasPendingEvents();
    }
    mutable int looks = 0;
  };
  // It passes what comes from below up into the first protocol, which is ahead of it.
  struct Echo : Protocol {
    Echo() : Protocol("Echo") {}
    void OnFromBelowQueueChanged() override {}  // Worked on in the next pass all the same.
    bool HasPendingEvents() const override {
      ++looks;
      return Protocol::HasPendingEvents();
    }
    mutable int looks = 0;
  };
  std::vector<Waiting*> waiting;
  for (int i = 0; i < 1000; ++i) {
    waiting.push_back(driver.Attach(std::make_unique<Waiting>()));
  }
  Echo& echo = *driver.Attach(std::make_unique<Echo>());
  echo.SetUpper(layer);
  loop.RunPending();
  for (Waiting* protocol : waiting) {
    protocol->looks = 0;
  }
  echo.looks = 0;

  upper.SendDown(MakeEvent(9));
  // The layer was attached before echo and is stepped first, so the 9 passes an idle probe and
  // reaches lower; the kStart that echo hands up is worked on in a later pass. The other way
  // round, a busy probe could have kept the 9.
  echo.PostFromBelow(MakeEvent(Probe::kStart));
  loop.RunPending();
  upper.SendDown(MakeEvent(8));
  loop.RunPending();

  EXPECT_TRUE(std::ranges::all_of(waiting, [](const Waiting* w) { return w->looks == 0; }));
  EXPECT_THAT(CodesOf(lower), ElementsAre(9));
  EXPECT_THAT(probe.seen, ElementsAre("start", "8"));
  EXPECT_EQ(echo.looks, 2) << "stepped once, then looked at once more after its step";
}

TEST_F(ProtocolTest, RunUntilIdleKeepsToItsLimit) {
  for (int i = 0; i < 5; ++i) {
    upper.SendDown(MakeEvent(9));
  }
  // At one event a step, the limit of three leaves two of the five, hence false. The next call
  // needs exactly its two steps and still counts as idle.
  EXPECT_FALSE(ProtocolDriver::RunUntilIdle(layer, 0, 3));
  EXPECT_EQ(lower.events.size(), 3);
  EXPECT_TRUE(ProtocolDriver::RunUntilIdle(layer, 0, 2));
}

TEST_F(ProtocolTest, EntityTimerRestartsAndReachesOnlyItsOwnEntity) {
  Probe& second = layer.AddEntity<Probe>(layer);
  upper.SendDown(MakeEvent(Probe::kStart));
  // Expires at 50 while second is idle and has no row for it; it must neither turn up in the busy
  // probe nor travel on to lower.
  ASSERT_TRUE(second.timer.Start(50));
  ASSERT_TRUE(probe.timer.Start(100));
  loop.Advance(60);
  // Restarting at 60 moves the expiry from 100 to 160: 60 + 99 is 159 and still silent, one more
  // millisecond brings it.
  ASSERT_TRUE(probe.timer.Start(100));
  loop.Advance(99);
  EXPECT_THAT(probe.seen, ElementsAre("start"));
  loop.Advance(1);
  EXPECT_THAT(probe.seen, ElementsAre("start", "timeout"));
  EXPECT_THAT(lower.events, IsEmpty());

  probe.timer.Start(100);
  layer.MarkDead();
  loop.RunPending();
  EXPECT_EQ(timers.GetTimerCount(), 0);
}

// Peers that connect together may come faster than what they sent is read. Beyond the cap the
// oldest is heard first, once the loop has had its turn, and closed only if it has still said
// nothing.
TEST(WaitingConnectionsTest, BeyondTheCapTheOldestIsHeardAndClosedOnlyIfSilent) {
  test::CoreServices services;
  struct Connection : Protocol {
    explicit Connection(bool sent) : Protocol("Connection"), requestArrived(sent) {}
    bool requestArrived;
    bool requestRead = false;
    bool closed = false;
  };
  const auto of = [](const Protocol& protocol) -> const Connection& {
    return static_cast<const Connection&>(protocol);
  };
  WaitingConnections waits(
      2, [&](const Protocol& c) { return !of(c).requestRead && !of(c).closed; },
      [](Protocol& c) { static_cast<Connection&>(c).closed = true; },
      [](Protocol& c) {
        auto& connection = static_cast<Connection&>(c);
        connection.requestRead = connection.requestArrived;
      });
  std::vector<std::unique_ptr<Connection>> connections;
  for (const bool sent : {true, false, true, false, false}) {
    connections.push_back(std::make_unique<Connection>(sent));
    waits.Add(*connections.back());
  }
  EXPECT_FALSE(connections.front()->closed || connections[1]->closed);
  services.loop.RunPending();
  std::vector<bool> closed;
  for (const auto& connection : connections) {
    closed.push_back(connection->closed);
  }
  EXPECT_THAT(closed, ElementsAre(false, true, false, false, false));
  EXPECT_EQ(waits.GetCount(), 2);
}

}  // namespace
}  // namespace velafon
