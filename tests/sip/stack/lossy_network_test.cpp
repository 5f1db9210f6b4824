#include "tests/sip/stack/scripted_fixture.h"

namespace velafon::test {
namespace {

/// Sends each datagram back as if it came from a second phone, so that the stack plays both sides
/// of a call, each with its own retransmissions.
class LossyNetwork : public ScriptedSIPTest {
 protected:
  /// How often each datagram of the call arrives: the one with this number `copies` times.
  void Disturb(int number, int copies) {
    disturbed_ = number;
    copies_ = copies;
    count_ = 0;
  }

  void RunFor(uint32_t milliseconds) {
    constexpr uint32_t kStepMs = 250;
    for (uint32_t now = 0; now < milliseconds; now += kStepMs) {
      for (auto messages = peer_.Take(); !messages.empty(); messages = peer_.Take()) {
        for (const SIPText& message : messages) {
          for (int copies = ++count_ == disturbed_ ? copies_ : 1; copies > 0; --copies) {
            peer_.Post(Mirror(message));
          }
        }
      }
      loop.Advance(kStepMs);
    }
  }

  int count_ = 0;

 private:
  static SIPText Mirror(const SIPText& message) {
    const std::string callId = message.Header("Call-ID");
    const SIPText mirrored =
        message.With("Call-ID", callId.starts_with('~') ? callId.substr(1) : '~' + callId)
            .Replacing("Contact: <sip:127.0.0.1:5060", "Contact: <sip:127.0.0.1:5070");
    return message.text.starts_with("SIP/")
               ? mirrored.Replacing("UDP 127.0.0.1:5070", "UDP 127.0.0.1:5060")
               : mirrored.Replacing("UDP 127.0.0.1:5060", "UDP 127.0.0.1:5070");
  }

  int disturbed_ = 0;
  int copies_ = 1;
};

TEST_F(LossyNetwork, CallSurvivesTheLossOrDuplicationOfAnyDatagram) {
  constexpr int kDatagrams = 7;  // INVITE, 100, 180, 200, ACK, BYE, 200.
  for (const int copies : {0, 2}) {
    for (int number = 1; number <= kDatagrams; ++number) {
      SCOPED_TRACE(testing::Message() << copies << " copies of datagram " << number);
      Disturb(number, copies);
      const size_t callsBefore = host->calls.size();
      const ProtocolId caller = Dial(ScriptedSIPPeer::kURL);
      RunFor(1500);
      const ProtocolId callee = AwaitIncomingCall();
      Call(callee).Accept();
      RunFor(1500);
      EXPECT_EQ(Call(caller).GetSessionInfo().status, "Operational");
      EXPECT_EQ(Call(callee).GetSessionInfo().status, "Operational");
      Call(caller).Hangup();
      RunFor(1500);
      EXPECT_EQ(AwaitEndText(callee), "Peer hung up");
      EXPECT_GE(count_, kDatagrams);
      EXPECT_EQ(host->calls.size(), callsBefore + 2);
      ExpectNothingLeft();
      EXPECT_EQ(peer_.TakeKinds(), "") << "something was still being repeated";
    }
  }
}

}  // namespace

}  // namespace velafon::test
