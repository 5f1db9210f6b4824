#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sip/support/sipp_scenario.h"
#include "tests/support/peer_program.h"

namespace velafon::test {

struct SippSetup {
  bool tcp = false;
  std::string address = "127.0.0.1";
  uint16_t port = 5070;
  /// Whom SIPp calls, if it is the caller.
  std::string user = "phone";
  std::string target = "127.0.0.1:5060";
  int calls = 1;
  std::vector<std::string> arguments;
  const TestHost* host = nullptr;
};

/// SIPp playing a scenario. It sends back the RTP that reaches its media port. As the callee it
/// listens by the time the constructor returns.
class Sipp {
 public:
  explicit Sipp(const SippScenario& scenario, const SippSetup& setup = {});

  /// One of its own scenarios: "uac" or "uas".
  explicit Sipp(std::string_view builtIn, const SippSetup& setup = {});

  /// What to dial to reach it.
  const std::string& GetURL() const { return url_; }

  /// Whether it still plays its scenario.
  bool IsRunning() { return program_.IsRunning(); }

  /// Waits for its end. A failure shows the messages and SIPp's complaints.
  [[nodiscard]] testing::AssertionResult Succeeds();

  /// All that it has sent and received.
  std::string GetMessages() const;

 private:
  Sipp(std::vector<std::string> scenario, bool isCaller, const SippSetup& setup);

  std::string url_;
  std::string messagesPath_;
  std::string errorsPath_;
  PeerProgram program_;
};

}  // namespace velafon::test
