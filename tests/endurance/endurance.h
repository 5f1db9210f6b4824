#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/callcontrol/support/headless_phone.h"
#include "tests/sound/hand_clocked_sound.h"
#include "tests/support/core_services.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {

/// The real program at 192.0.2.2, and a phone without a window in the test's process at 192.0.2.1
/// to call it and be called by it.
class Endurance : public testing::Test, protected CoreServices {
 protected:
  struct Road {
    const char* toProgram;
    const char* toPartner;
  };
  static constexpr Road kSIP{"sip:192.0.2.2", "sip:192.0.2.1"};
  static constexpr Road kSIPOverTCP{"sip:192.0.2.2;transport=tcp", "sip:192.0.2.1;transport=tcp"};
  static constexpr Road kH323{"H323:IP:192.0.2.2", "H323:IP:192.0.2.1"};
  static constexpr int kVoice = 440;

  Endurance();

  void Start();
  pid_t Program() { return program.Process().GetProcessId(); }

  /// Has the program dial, as a second start would, but without its pause.
  void Dial(const std::string& address);
  /// The same for a call to the partner, who accepts. Gives the partner's call, or 0.
  ProtocolId CallPartner(const Road& road);
  /// Gives the partner's call once the program has accepted it, or 0.
  ProtocolId CallProgram(const Road& road);
  /// Waits for sound in the partner's call, hangs up and waits until both ends are done.
  testing::AssertionResult Complete(ProtocolId call);
  void ExpectCallsOfBothKindsBothWays();

  [[nodiscard]] bool Await(const std::function<bool()>& done);
  /// Lets the program's own timers, and the partner's, run in real time for so long.
  void Rest(uint32_t milliseconds);

  TestHost host;
  SoundRoom room;
  PhoneProgram program{{.host = &host, .room = &room}};
  HandClockedSound partnersSound;
  std::optional<HeadlessPhone> partner;
  bool answersByItself = true;
};

}  // namespace velafon::test
