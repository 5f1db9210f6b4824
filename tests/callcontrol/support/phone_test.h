#pragma once

#include <optional>
#include <string_view>

#include <gmock/gmock.h>

#include "asn1/built_in_modules.h"
#include "tests/callcontrol/support/headless_phone.h"
#include "tests/support/core_services.h"

namespace velafon::test {

/// A test with one phone in its own process, on a clock that stands still.
struct PhoneTest : testing::Test, CoreServices {
  PhoneTest() {
    LoadBuiltInASN1Modules();
    StartLogging();
  }
  ~PhoneTest() override {
    running.reset();
    if (HasFailure()) {
      std::cerr << logText;
    }
  }

  /// Starts the phone with the options as they now are.
  void Start() {
    running.emplace();
    loop.RunPending();
  }
  HeadlessPhone& Phone() { return *running; }

  [[nodiscard]] bool AwaitTalking(ProtocolId callId) {
    return loop.RunUntil([callId] { return HeadlessPhone::IsTalking(callId); });
  }

  /// Waits until the call is gone, and gives its one end reason.
  EndReason AwaitEnd(ProtocolId callId) {
    EXPECT_TRUE(loop.RunUntil([callId] { return !Protocol::FindById(callId); }));
    EXPECT_EQ(Phone().ended.count(callId), 1);
    return Phone().ended.contains(callId) ? Phone().ended.find(callId)->second : EndReason();
  }

  static void UseGatekeeper(Options& options, std::string_view gatekeeper, std::string_view account,
                            std::string_view number) {
    options.UseGatekeeper = options.UseGatekeeperAccount = options.UseGatekeeperPhone = true;
    options.GatekeeperAddress.Parse(gatekeeper, 0);
    options.GatekeeperAccount = account;
    options.GatekeeperPhone = number;
  }

  static void UseDirectory(Options& options, std::string_view server, std::string_view email) {
    options.UseILS = true;
    options.ServerAddress = server;
    options.Email = email;
  }

  std::optional<HeadlessPhone> running;
};

}  // namespace velafon::test
