#include "tests/endurance/endurance.h"

#include <chrono>

#include "app/main_window/control_ids.h"
#include "app/main_window/hand_off.h"
#include "core/local_address.h"
#include "platform/phone_messages.h"

namespace velafon::test {

Endurance::Endurance() {
  GetOptions().HostAddress = {GetFirstLocalAddress(), 0};
}

void Endurance::Start() {
  program.Configure([this](Options& options) { options.AutoAcceptCalls = answersByItself; });
  partner.emplace();
  program.Start();
}

bool Endurance::Await(const std::function<bool()>& done) {
  // Long enough for any of the protocols' own timeouts.
  return loop.RunInRealTimeUntil(done, 3 * kPatienceMs);
}

void Endurance::Rest(uint32_t milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  EXPECT_TRUE(loop.RunInRealTimeUntil([&] { return std::chrono::steady_clock::now() >= end; },
                                      milliseconds + kPatienceMs));
}

void Endurance::Dial(const std::string& address) {
  program.InItsFolders(
      [&] { EXPECT_EQ(SendCopyData(0, MakeDialRequest(address)), kRequestAccepted) << address; });
}

ProtocolId Endurance::CallPartner(const Road& road) {
  partner->incoming.clear();
  Dial(road.toPartner);
  if (!Await([this] { return !partner->incoming.empty(); })) {
    return 0;
  }
  const ProtocolId call = partner->incoming.back();
  return (*partner)->Accept(call) ? call : 0;
}

ProtocolId Endurance::CallProgram(const Road& road) {
  const ProtocolId call = (*partner)->Dial(road.toProgram);
  if (!answersByItself) {
    program.Click({.id = IDC_ACCEPT, .window = "Velafon - Incoming Call"});
  }
  return call;
}

testing::AssertionResult Endurance::Complete(ProtocolId call) {
  const auto isOver = [call] { return !Protocol::FindById(call); };
  const auto isUp = [&] {
    return HeadlessPhone::IsTalking(call) && partner->StatusOf(call).starts_with("Operational");
  };
  if (!Await([&] { return isUp() || isOver(); }) || isOver()) {
    return testing::AssertionFailure() << "the call did not come up: " << partner->StatusOf(call);
  }
  (*partner)->Hangup(call);
  const Target row{.id = IDC_RESPONDENTS, .kind = "Row"};
  if (!Await(isOver) || !Await([&] { return program.FindAll(row).empty(); })) {
    return testing::AssertionFailure() << "the call did not end";
  }
  partner->ended.clear();
  return testing::AssertionSuccess();
}

void Endurance::ExpectCallsOfBothKindsBothWays() {
  for (const Road& road : {kSIP, kH323}) {
    EXPECT_TRUE(Complete(CallProgram(road))) << road.toProgram;
    EXPECT_TRUE(Complete(CallPartner(road))) << road.toPartner;
  }
}

}  // namespace velafon::test
