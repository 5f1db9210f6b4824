#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/options.h"
#include "sip/stack/transaction/transaction_manager.h"
#include "tests/sip/support/bare_sip_phone.h"
#include "tests/sip/support/scripted_sip_peer.h"

namespace velafon::test {

/// A running phone, and a peer at 127.0.0.1:5070 that says what the test tells it to.
class ScriptedSIPTest : public testing::Test, public BareSIPPhone {
 protected:
  ScriptedSIPTest() { Start(); }

  /// Gives the INVITE.
  SIPText DialPeer() {
    id_ = Dial(ScriptedSIPPeer::kURL);
    return peer_.TakeOne();
  }

  /// Gives the 100.
  SIPText Ring(const SIPText& invite = PeerRequest("INVITE")) {
    SIPText trying = peer_.Ask(invite);
    id_ = AwaitIncomingCall();
    tag_ = trying.Tag("To");
    return trying;
  }

  /// These give the 200.
  SIPText Accept(const SIPText& invite = PeerRequest("INVITE")) {
    Ring(invite);
    Call(id_).Accept();
    return peer_.TakeOne();
  }

  SIPText Establish(const SIPText& invite = PeerRequest("INVITE")) {
    SIPText answer = Accept(invite);
    EXPECT_EQ(peer_.Tell(InDialog("ACK", 1)), "");
    return answer;
  }

  SIPText InDialog(std::string_view method, int cseq) const {
    return PeerRequest(method, cseq, tag_);
  }

  std::string EndText() const {
    const auto& end = host->calls[id_].end;
    return end ? end->text : "(the call goes on)";
  }

  const std::string& Status() const { return Call(id_).GetSessionInfo().status; }

  /// Once all timers have run out, no call and no transaction may be left, nor anything that
  /// finds one.
  void ExpectNothingLeft() {
    loop.Advance(100000);
    EXPECT_EQ(Protocol::GetLiveCount(), idleProtocols_) << Protocol::DumpAll();
    EXPECT_EQ(CProtocolSIPTransactionManager::GetInstance()->GetKeyCount(), 0);
  }

  ScriptedSIPPeer peer_{loop};
  ProtocolId id_ = 0;
  std::string tag_;

 private:
  void SetUp() override { idleProtocols_ = Protocol::GetLiveCount(); }

  size_t idleProtocols_ = 0;
};

}  // namespace velafon::test
