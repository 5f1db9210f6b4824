#pragma once

#include <string>
#include <string_view>

namespace velafon::test {

/// Writes a scenario for SIPp step by step. Nothing in it is retransmitted, so a slow machine does
/// not change what is said.
class SippScenario {
 public:
  /// One audio stream at SIPp's media port, where it echoes RTP.
  static std::string Audio(std::string_view formats = "0", std::string_view address = "[media_ip]");

  // SIPp calls.

  SippScenario& Invite(std::string_view sdp = Audio());
  SippScenario& Cancel();
  /// Acknowledges the failure of the latest INVITE.
  SippScenario& AckFailure();
  /// Awaits the 200 of the INVITE.
  SippScenario& ExpectAnswer();
  /// From the INVITE to the ACK of its 200.
  SippScenario& Call(std::string_view sdp = Audio());
  /// From the INVITE, once it is tried, to its CANCEL's 200 and the acknowledged 487.
  SippScenario& CancelledCall();
  /// From the INVITE to the acknowledged 408 of a proxy's hunt that nobody answers, or to the 500
  /// of a last contact that was tried while the one before still rang.
  SippScenario& UnansweredHunt();

  // SIPp is called.

  SippScenario& ExpectInvite(std::string_view pattern = {});
  /// Answers the INVITE, whatever came after it.
  SippScenario& RespondToInvite(std::string_view status, std::string_view sdp = {});
  /// From the INVITE over a 180 to the ACK of the 200.
  SippScenario& Answer(std::string_view sdp = Audio());

  // In either role.

  /// A method or a status code. The message must match `pattern`, a POSIX regular expression.
  SippScenario& Expect(std::string_view what, std::string_view pattern = {});
  /// The message must not match `pattern`.
  SippScenario& ExpectWithout(std::string_view what, std::string_view pattern);
  SippScenario& Allow(std::string_view statusCode);
  /// The same, but that status leads on to the label.
  SippScenario& AllowAndJump(std::string_view statusCode, std::string_view label);
  SippScenario& Label(std::string_view label);
  SippScenario& Pause(int milliseconds);
  /// Answers the latest request. Header lines may follow the status.
  SippScenario& Respond(std::string_view status = "200 OK");
  /// A request within the dialog, along its route.
  SippScenario& Request(std::string_view method, std::string_view sdp = {});
  /// A re-INVITE, its 200, which must match `pattern`, and the ACK.
  SippScenario& Reinvite(std::string_view sdp, std::string_view pattern = {});
  SippScenario& Bye() { return Request("BYE").Expect("200"); }
  SippScenario& ExpectBye() { return Expect("BYE").Respond(); }
  /// Changes the last place in the scenario that has this text.
  SippScenario& Edit(std::string_view from, std::string_view to);

  bool IsCaller() const { return isCaller_; }
  std::string ToXml() const;

 private:
  SippScenario& Send(std::string_view head, std::string_view sdp = {});
  SippScenario& Receive(std::string_view what, std::string_view actions, bool learnsRoute);
  std::string WriteRequest(std::string_view method, std::string_view uri,
                           std::string_view to) const;
  std::string Check(std::string_view pattern);
  std::string Capture(std::string_view header, std::string_view variable);

  std::string steps_;
  std::string variables_;
  bool isCaller_ = false;
  bool inDialog_ = false;
  int cseq_ = 0;
  int branch_ = 0;
};

}  // namespace velafon::test
