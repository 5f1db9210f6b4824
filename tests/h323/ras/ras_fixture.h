#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "h323/ras/ras_registration_controller.h"
#include "tests/h323/ras/support/scripted_gatekeeper.h"
#include "tests/support/core_services.h"

namespace velafon::test {

/// A RAS client with its controller, and a gatekeeper on the same host.
class RASFixture : public testing::Test, public CoreServices, private RASClientListener {
 protected:
  using Events = std::vector<RASClientEventType>;
  using Reaction = ScriptedGatekeeper::Reaction;

  static constexpr uint32_t kOwnAddress = 0x7F000001;

  RASFixture() {
    LoadBuiltInASN1Modules();
    client.AddListener(this);
    client.Initialize();
  }

  RASRegistrationParameters As(std::string name, std::string number = {}) const {
    return {gatekeeper.GetAddress(), std::move(name), std::move(number), kOwnAddress};
  }

  void Start() {
    loop.RunPending();
    events.clear();
  }

  void RegisterAlice() {
    ASSERT_TRUE(controller.Register(As("alice", "1001")));
    ASSERT_TRUE(WaitForState(RASRegistrationState::kRegistered));
    events.clear();
  }

  [[nodiscard]] bool WaitForState(RASRegistrationState state) {
    return loop.RunUntil([&] { return controller.GetState() == state; });
  }

  /// Returns once the client has dealt with all that the gatekeeper has to say, and the gatekeeper
  /// with all that the client has sent: a datagram to each of them comes behind the earlier ones.
  void Exchange() {
    loop.RunPending();
    const size_t marks = gatekeeper.Count(RASMessageType::kInfoRequest);
    client.SendToRASChannel(
        DecodePer(kH225Module, "RasMessage", RecordedRASMessage("gk-poll.01.infoRequest", 1)),
        gatekeeper.GetAddress());
    ASSERT_TRUE(gatekeeper.WaitFor(RASMessageType::kInfoRequest, marks + 1));
    const size_t polls = polls_;
    gatekeeper.Send(RecordedRASMessage("gk-poll.01.infoRequest", 1),
                    gatekeeper.Last(RASMessageType::kRegistrationRequest).sender);
    ASSERT_TRUE(loop.RunUntil([&] { return polls_ > polls; }));
    loop.RunPending();
  }

  Events events;
  /// What no request claimed, InfoRequests aside.
  std::vector<RASMessageType> unclaimed;
  ScriptedGatekeeper gatekeeper;
  RASClient client;
  RASRegistrationController controller{client};

 private:
  void TearDown() override { client.RemoveListener(this); }
  void OnRASClientEvent(RASClientEventType type, RASClient& /*client*/) override {
    events.push_back(type);
  }
  void OnRASMessage(const RASMessageEvent& event) override {
    if (event.GetMessageType() == RASMessageType::kInfoRequest) {
      ++polls_;
    } else {
      unclaimed.push_back(event.GetMessageType());
    }
  }

  size_t polls_ = 0;
};

}  // namespace velafon::test
