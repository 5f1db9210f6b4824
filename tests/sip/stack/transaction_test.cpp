#include "core/format.h"
#include "tests/sip/stack/scripted_fixture.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;
using SIPTransactions = ScriptedSIPTest;

TEST_F(SIPTransactions, InviteIsRepeatedUntilTimerB) {
  DialPeer();
  EXPECT_THAT(peer_.TimeMessages(31900), ElementsAre(500, 1500, 3500, 7500, 15500, 31500));
  EXPECT_EQ(EndText(), "(the call goes on)");
  loop.Advance(100);
  EXPECT_EQ(EndText(), "Timeout or transport failure");
  ExpectNothingLeft();
}

TEST_F(SIPTransactions, FailureIsAcknowledgedUntilTimerD) {
  const SIPText invite = DialPeer();
  peer_.Tell(invite.Response("180 Ringing"));
  EXPECT_THAT(peer_.TimeMessages(40000), IsEmpty());
  const SIPText moved = invite.Response("302 Moved");
  const SIPText ack = peer_.Ask(moved);
  EXPECT_EQ(EndText(), "Session rejected: 302 Moved");
  EXPECT_EQ(ack.StartLine(), "ACK sip:bob@127.0.0.1:5070 SIP/2.0");
  EXPECT_EQ(ack.Header("Via"), invite.Header("Via"));
  EXPECT_EQ(ack.Header("To"), moved.Header("To"));
  EXPECT_EQ(ack.Header("Max-Forwards"), "70");
  loop.Advance(15900);
  EXPECT_EQ(peer_.Ask(moved).text, ack.text);
  loop.Advance(100);
  EXPECT_EQ(peer_.Tell(moved), "");
}

TEST_F(SIPTransactions, ByeIsRepeatedUntilTimerF) {
  Establish();
  Call(id_).Hangup();
  EXPECT_EQ(peer_.TakeKinds(), "BYE");
  EXPECT_THAT(peer_.TimeMessages(25000), ElementsAre(500, 1500, 3500, 7500, 11500, 15500));
  ExpectNothingLeft();
}

TEST_F(SIPTransactions, ByeIsRepeatedEveryT2AfterAProvisionalResponse) {
  Establish();
  Call(id_).Hangup();
  const SIPText bye = peer_.TakeOne();
  peer_.Tell(bye.Response("100 Trying"));
  EXPECT_THAT(peer_.TimeMessages(9000), ElementsAre(500, 4500, 8500));
  peer_.Tell(bye.Response("200 OK"));
  EXPECT_THAT(peer_.TimeMessages(9000), IsEmpty());
}

TEST_F(SIPTransactions, RejectionIsRepeatedUntilTimerH) {
  Ring();
  EXPECT_EQ(peer_.Tell(PeerRequest("INVITE")), "100");
  EXPECT_THAT(peer_.TimeMessages(36000), ElementsAre(300, 35300));
  EXPECT_EQ(peer_.Tell(PeerRequest("INVITE")), "180");
  Call(id_).Reject();
  EXPECT_EQ(peer_.TakeKinds(), "486");
  EXPECT_EQ(peer_.Tell(PeerRequest("INVITE")), "486");
  EXPECT_THAT(peer_.TimeMessages(40000),
              ElementsAre(500, 1500, 3500, 7500, 11500, 15500, 19500, 23500, 27500, 31500));
  ExpectNothingLeft();
}

TEST_F(SIPTransactions, OnlyItsOwnAckEndsARejection) {
  Ring();
  Call(id_).Reject();
  peer_.Take();
  peer_.Tell(InDialog("ACK", 2));
  EXPECT_THAT(peer_.TimeMessages(500), ElementsAre(500));
  peer_.Tell(InDialog("ACK", 1));
  EXPECT_THAT(peer_.TimeMessages(4900), IsEmpty());
  EXPECT_EQ(peer_.Tell(PeerRequest("INVITE")), "") << "a late copy must not ring";
  ExpectNothingLeft();
}

// The ACK's Request-URI equals the INVITE's (RFC 3261, 17.1.1.3) but need not be spelled alike: an
// escaped user and a parameter that the INVITE's lacks still find the rejection.
TEST_F(SIPTransactions, AckOfAnEqualRequestURIEndsARejection) {
  Ring();
  Call(id_).Reject();
  peer_.Take();
  const SIPText ack = InDialog("ACK", 1).Replacing("ACK sip:phone@127.0.0.1 SIP/2.0",
                                                   "ACK sip:ph%6Fne@127.0.0.1;x=1 SIP/2.0");
  ASSERT_THAT(ack.text, testing::HasSubstr("ph%6Fne"));
  peer_.Tell(ack);
  EXPECT_THAT(peer_.TimeMessages(4900), IsEmpty()) << "the 486 was sent again";
  ExpectNothingLeft();
}

TEST_F(SIPTransactions, ByeGetsTheSameAnswerUntilTimerJ) {
  Establish();
  peer_.Post(InDialog("BYE", 2));
  EXPECT_THAT(peer_.Tell(InDialog("BYE", 2)), testing::AnyOf("200", "200 200"));
  loop.Advance(15900);
  EXPECT_EQ(peer_.Tell(InDialog("BYE", 2)), "200");
  loop.Advance(100);
  EXPECT_EQ(peer_.Tell(InDialog("BYE", 2)), "481");
  ExpectNothingLeft();
}

TEST_F(SIPTransactions, AnswerIsRepeatedUntilTheCallIsGivenUp) {
  Accept();
  EXPECT_THAT(peer_.TimeMessages(31900),
              ElementsAre(500, 1500, 3500, 7500, 11500, 15500, 19500, 23500, 27500, 31500));
  loop.Advance(100);
  EXPECT_EQ(peer_.TakeKinds(), "BYE");
  EXPECT_EQ(EndText(), "Timeout");
}

TEST_F(SIPTransactions, CopyOfAnAnsweredReinviteLeavesItsAckAlone) {
  Establish();
  EXPECT_EQ(peer_.Tell(InDialog("INVITE", 2)), "200");
  peer_.Post(InDialog("INVITE", 2));
  peer_.Tell(InDialog("ACK", 2));
  EXPECT_THAT(peer_.TimeMessages(1000), IsEmpty());
  EXPECT_EQ(peer_.Tell(InDialog("INVITE", 2)), "");
  peer_.Tell(InDialog("BYE", 3));
  ExpectNothingLeft();
}

TEST_F(SIPTransactions, OtherMethodsAreRefusedUnderTheirOwnName) {
  for (const std::string method : {"OPTIONS", "REGISTER", "SUBSCRIBE"}) {
    const SIPText refusal = peer_.Ask(PeerRequest(method));
    EXPECT_EQ(refusal.StartLine(), "SIP/2.0 405 Method Not Allowed");
    EXPECT_EQ(refusal.Header("CSeq"), "1 " + method);
    EXPECT_THAT(refusal.Tag("To"), testing::SizeIs(testing::Gt(0U)));
  }
}

TEST_F(SIPTransactions, AnswerGoesWhereTheRequestCameFrom) {
  // A peer behind address translation names an address that it is not at (RFC 3261, 18.2.2).
  const SIPText elsewhere =
      PeerRequest("OPTIONS").With("Via", "SIP/2.0/UDP 192.0.2.9:5070;branch=z9hG4bK1");
  const SIPText refusal = peer_.Ask(elsewhere);
  EXPECT_EQ(refusal.Header("Via"), "SIP/2.0/UDP 192.0.2.9:5070;branch=z9hG4bK1;received=127.0.0.1");
  const SIPText invite = PeerRequest("INVITE").With("Via", elsewhere.Header("Via"));
  EXPECT_EQ(Ring(invite).Kind(), "100");
  Call(id_).Accept();
  EXPECT_EQ(peer_.TakeKinds(), "200");
}

TEST_F(SIPTransactions, RequestWhoseLengthCannotBeTrueIsRefused) {
  const SIPText invite = PeerRequest("INVITE");
  for (const char* length : {"-999", "99999", "12abc"}) {
    const SIPText refusal = peer_.Ask(invite.With("Content-Length", length));
    EXPECT_EQ(refusal.StartLine(), "SIP/2.0 400 Bad Request") << length;
    EXPECT_EQ(refusal.Header("Via"), invite.Header("Via"));
  }
  EXPECT_EQ(peer_.Tell(PeerRequest("ACK").With("Content-Length", "-1")), "");
  EXPECT_EQ(peer_.Tell(invite.Response("200 OK").With("Content-Length", "-1")), "");
  EXPECT_THAT(host->incoming, IsEmpty());
}

TEST_F(SIPTransactions, RequestFillingADatagramIsAnswered) {
  int cseq = 0;
  for (const size_t kilobytes : {12, 20, 60}) {
    const SIPText large =
        PeerRequest("OPTIONS", ++cseq).With("Subject", std::string(kilobytes * 1024, 'x'));
    EXPECT_EQ(peer_.Ask(large).Kind(), "405") << kilobytes;
  }
}

TEST_F(SIPTransactions, EachRequestHasItsOwnBranchButCancelRepeatsTheInvite) {
  const SIPText first = DialPeer();
  const SIPText invite = DialPeer();
  EXPECT_THAT(invite.Header("Via"), StartsWith("SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK"));
  EXPECT_NE(invite.Header("Via"), first.Header("Via"));
  EXPECT_NE(invite.Tag("From"), first.Tag("From"));
  peer_.Tell(invite.Response("180 Ringing"));
  Call(id_).Hangup();
  const SIPText cancel = peer_.TakeOne();
  EXPECT_EQ(cancel.Header("CSeq"), "1 CANCEL");
  for (const std::string_view name : {"Via", "From", "To", "Call-ID", "Max-Forwards"}) {
    EXPECT_EQ(cancel.Header(name), invite.Header(name));
  }
}

TEST_F(SIPTransactions, ResponseWithAnotherHostsViaIsDropped) {
  const SIPText invite = DialPeer();
  EXPECT_EQ(peer_.Tell(invite.Response("200 OK", AudioSDP()).With("Via", "SIP/2.0/UDP 127.0.0.2")),
            "");
  EXPECT_EQ(Status(), "Creating outgoing SIP call");
}

/// Transactions that live out their timers beside the call's, some of them sharing all but one of
/// what a message is found by: so that the call's messages must be told apart from these as
/// well as from one another.
class SIPTransactionsInACrowd : public SIPTransactions {
 protected:
  SIPTransactionsInACrowd() {
    for (int i = 0; i < 300; ++i) {
      EXPECT_EQ(peer_.Tell(PeerRequest("OPTIONS").With("Call-ID", Format("crowd-%d", i))), "405");
    }
    for (const SIPText& twin : {PeerRequest("OPTIONS"), PeerRequest("OPTIONS", 2),
                                PeerRequest("OPTIONS").Replacing("tag=peer", "tag=other")}) {
      EXPECT_EQ(peer_.Tell(twin), "405");
    }
  }

  /// The crowd is there before the fixture counts what a phone at rest holds.
  void ExpectIndexEmptied() {
    loop.Advance(100000);
    EXPECT_EQ(CProtocolSIPTransactionManager::GetInstance()->GetKeyCount(), 0);
  }
};

TEST_F(SIPTransactionsInACrowd, CopyCancelAndAckOfAnIncomingInviteFindTheirOwn) {
  Ring();
  EXPECT_EQ(peer_.Tell(PeerRequest("INVITE")), "100");
  EXPECT_EQ(host->incoming.size(), 1);
  EXPECT_EQ(peer_.Tell(PeerRequest("CANCEL")), "200 487");
  EXPECT_EQ(peer_.Tell(PeerRequest("INVITE")), "487");
  EXPECT_EQ(peer_.Tell(InDialog("ACK", 1)), "");
  EXPECT_THAT(peer_.TimeMessages(4900), IsEmpty()) << "the ACK ended the 487's repetitions";
  EXPECT_EQ(EndText(), "Cancelled by peer");
  ExpectIndexEmptied();
}

TEST_F(SIPTransactionsInACrowd, ResponsesFindTheRequestOfTheirMethod) {
  const SIPText first = DialPeer();
  const ProtocolId firstId = id_;
  peer_.Tell(first.Response("180 Ringing"));
  const SIPText invite = DialPeer();
  peer_.Tell(invite.Response("180 Ringing"));
  Call(id_).Hangup();
  const SIPText cancel = peer_.TakeOne();
  ASSERT_EQ(cancel.Kind(), "CANCEL");
  EXPECT_EQ(peer_.Tell(cancel.Response("200 OK")), "");
  EXPECT_THAT(peer_.TimeMessages(2000), IsEmpty()) << "neither request is sent again";
  EXPECT_EQ(peer_.Tell(invite.Response("487 Request Terminated")), "ACK");
  EXPECT_EQ(peer_.Tell(first.Response("486 Busy Here")), "ACK");
  id_ = firstId;
  EXPECT_EQ(EndText(), "Session rejected: 486 Busy Here");
  ExpectIndexEmptied();
}

// A flood of new requests over UDP fills the transactions only up to their ceiling. Past it a new
// request takes the place of the oldest that has answered a request other than INVITE, so that a
// caller is answered at once, while what belongs to the transactions already made (a copy of a
// request, the CANCEL and ACK of an INVITE) is still handled, and the phone still sends its own
// requests. Only the CANCEL of the ringing call passes a key that is full.
TEST_F(SIPTransactions, UdpFloodIsHeldToTheCeilingOfTransactions) {
  const CProtocolSIPTransactionManager& manager = *CProtocolSIPTransactionManager::GetInstance();
  constexpr size_t kCeiling = CProtocolSIPTransactionManager::kMaxServerTransactions;
  constexpr size_t kFlood = kCeiling + 2000;
  constexpr size_t kBatch = 100;  // what the phone's receive buffer holds at once
  const auto request = [](std::string_view callId) {
    return PeerRequest("OPTIONS").With("Call-ID", callId);
  };
  const SIPText admitted = request("admitted");
  EXPECT_EQ(peer_.Tell(admitted), "405");

  size_t answered = 0;
  for (size_t sent = 0; sent < kFlood;) {
    for (const size_t end = std::min(sent + kBatch, kFlood); sent < end; ++sent) {
      peer_.Post(request(Format("flood-%zu", sent)));
    }
    answered += peer_.Take().size();
  }
  EXPECT_EQ(manager.GetServerTransactionCount(), kCeiling);
  EXPECT_EQ(answered, kFlood);

  EXPECT_EQ(peer_.Tell(request("late")), "405");
  EXPECT_EQ(peer_.Tell(admitted), "405");
  EXPECT_EQ(Ring().Kind(), "100");
  EXPECT_EQ(manager.GetServerTransactionCount(), kCeiling);
  EXPECT_EQ(peer_.Tell(PeerRequest("CANCEL")), "200 487");
  EXPECT_EQ(peer_.Tell(InDialog("ACK", 1)), "");
  EXPECT_EQ(EndText(), "Cancelled by peer");
  // CANCELs that name another request of the call are new requests like any other.
  std::string kinds;
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    const std::string uri = Format("CANCEL sip:phone-%d@127.0.0.1", i);
    kinds += peer_.Tell(PeerRequest("CANCEL").Replacing("CANCEL sip:phone@127.0.0.1", uri)) + " ";
    expected += "481 ";
  }
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(manager.GetServerTransactionCount(), kCeiling);
  const SIPText own = DialPeer();
  EXPECT_EQ(own.Kind(), "INVITE");
  EXPECT_EQ(peer_.Tell(own.Response("486 Busy Here")), "ACK");

  loop.Advance(32000);
  EXPECT_LT(manager.GetServerTransactionCount(), 10U);
  EXPECT_EQ(peer_.Tell(request("later")), "405");
  ExpectNothingLeft();
}

// A refusal of an INVITE that waits for its ACK makes room at the ceiling as an answered request
// of another method does: a new request over UDP takes the place of the oldest, whose late ACK then
// finds nothing and is dropped, while a copy of a refusal still held gets it again. The ringing
// call's transaction is never taken: its copy and its CANCEL still find it. The flood is logged
// when it reaches the ceiling, not for each request. (The peer awaits each
// answer while it fills the ceiling, since the request by which it otherwise learns that all have
// come would take a place.)
TEST_F(SIPTransactions, UdpRequestAtTheCeilingTakesThePlaceOfTheOldestRefusal) {
  const CProtocolSIPTransactionManager& manager = *CProtocolSIPTransactionManager::GetInstance();
  constexpr size_t kCeiling = CProtocolSIPTransactionManager::kMaxServerTransactions;
  constexpr size_t kBatch = 100;  // what the phone's receive buffer holds at once
  // Without a session description, refused without a call.
  const auto invite = [](size_t number) {
    return PeerRequest("INVITE").With("Call-ID", Format("flood-%zu", number)).WithBody("");
  };
  EXPECT_EQ(Ring().Kind(), "100");
  std::string firstTag;
  for (size_t sent = 0; manager.GetServerTransactionCount() < kCeiling;) {
    const size_t end = sent + std::min(kBatch, kCeiling - manager.GetServerTransactionCount());
    for (size_t i = sent; i < end; ++i) {
      peer_.Post(invite(i));
    }
    for (; sent < end; ++sent) {
      const SIPText refusal = peer_.Await();
      ASSERT_EQ(refusal.Kind(), "488") << sent;
      firstTag = firstTag.empty() ? refusal.Tag("To") : firstTag;
    }
  }

  StartLogging();
  // The flood goes on, each refusal taking the place of the oldest.
  for (size_t i = kCeiling; i < kCeiling + 2 * kBatch; ++i) {
    peer_.Post(invite(i));
    const SIPText refusal = peer_.Await();
    ASSERT_EQ(refusal.Header("Call-ID"), Format("flood-%zu", i)) << refusal.Kind();
  }
  for (size_t i = 0; i < 3; ++i) {
    const SIPText late = PeerRequest("OPTIONS").With("Call-ID", Format("late-%zu", i));
    EXPECT_EQ(peer_.Ask(late).Kind(), "405") << "the late request " << i << " was dropped";
  }
  EXPECT_EQ(manager.GetServerTransactionCount(), kCeiling);
  // Datagrams stay in order, so the ACK has been taken once the copy after it is answered.
  peer_.Post(PeerRequest("ACK", 1, firstTag).With("Call-ID", "flood-0"));
  peer_.Post(invite(kBatch * 3));
  const SIPText copy = peer_.Await();
  EXPECT_EQ(copy.Header("Call-ID"), Format("flood-%zu", kBatch * 3))
      << "the late ACK got " << copy.Kind();
  EXPECT_EQ(copy.Kind(), "488") << "a copy still finds its own";
  peer_.Post(PeerRequest("INVITE"));
  EXPECT_EQ(peer_.Await().Kind(), "100") << "the ringing call's transaction is still there";
  peer_.Post(PeerRequest("CANCEL"));
  EXPECT_EQ(peer_.Await().Kind(), "200");
  EXPECT_EQ(peer_.Await().Kind(), "487");
  EXPECT_EQ(EndText(), "Cancelled by peer");
  EXPECT_EQ(manager.GetServerTransactionCount(), kCeiling);
  EXPECT_EQ(CountInLog("Too many transactions"), 1U);
  EXPECT_EQ(CountInLog("Accepting new requests over UDP again"), 0U);
}

// URLs that differ only in a parameter that one of them lacks are equal, so that each of these
// CANCELs names the ringing INVITE while none is a copy of another. Only the first passes the
// bound of its key as the INVITE's CANCEL; the others are new requests like any other.
TEST_F(SIPTransactions, OnlyOneCancelOfAnInvitePassesTheBounds) {
  EXPECT_EQ(Ring().Kind(), "100");
  std::string kinds;
  for (int i = 0; i < 20; ++i) {
    const std::string uri = Format("CANCEL sip:phone@127.0.0.1;x=%d", i);
    kinds += peer_.Tell(PeerRequest("CANCEL").Replacing("CANCEL sip:phone@127.0.0.1", uri)) + " ";
  }
  constexpr size_t kBound = CProtocolSIPTransactionManager::kMaxTransactionsPerKey;
  std::string expected = "200 487 ";
  for (size_t i = 1; i < 20; ++i) {
    expected += i < kBound ? "481 " : "482 ";
  }
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(EndText(), "Cancelled by peer");
  EXPECT_EQ(CProtocolSIPTransactionManager::GetInstance()->GetServerTransactionCount(), kBound + 2)
      << "the INVITE, the CANCELs' key and the peer's marker";
  ExpectNothingLeft();
}

// CANCELs that name no INVITE take nothing from the INVITE's CANCEL, which still passes a key that
// they have filled.
TEST_F(SIPTransactions, StrayCancelsLeaveTheInvitesCancelItsPass) {
  constexpr size_t kBound = CProtocolSIPTransactionManager::kMaxTransactionsPerKey;
  EXPECT_EQ(Ring().Kind(), "100");
  std::string kinds;
  std::string expected;
  for (size_t i = 0; i < kBound + 2; ++i) {
    const SIPText stray = PeerRequest("CANCEL").With("To", Format("<sip:other-%zu@127.0.0.1>", i));
    kinds += peer_.Tell(stray) + " ";
    expected += i < kBound ? "481 " : "482 ";
  }
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(peer_.Tell(PeerRequest("CANCEL")), "200 487");
  EXPECT_EQ(EndText(), "Cancelled by peer");
  ExpectNothingLeft();
}

// A peer chooses all that makes a key, and a message is compared with every transaction under its
// own; so past a few, a request that differs from those only in a parameter of its Request-URI or
// in its branch is refused as a loop, without a transaction (RFC 3261, 8.2.2.2).
TEST_F(SIPTransactions, RequestsSharingAKeyPastAFewAreRefusedAsLoops) {
  constexpr size_t kBound = CProtocolSIPTransactionManager::kMaxTransactionsPerKey;
  const auto other = [](size_t number, std::string_view via = "z9hG4bK1") {
    return PeerRequest("OPTIONS")
        .Replacing("OPTIONS sip:phone@127.0.0.1",
                   Format("OPTIONS sip:phone@127.0.0.1;x=%zu", number))
        .With("Via", Format("SIP/2.0/UDP 127.0.0.1:5070;branch=%s", via));
  };
  std::vector<std::string> tags;
  for (size_t i = 0; i < kBound; ++i) {
    const SIPText refusal = peer_.Ask(other(i));
    EXPECT_EQ(refusal.Kind(), "405") << i;
    tags.push_back(refusal.Tag("To"));
  }
  for (size_t i = kBound; i < kBound + 3; ++i) {
    for (const std::string_view branch : {"z9hG4bK1", "z9hG4bKother"}) {
      const SIPText refusal = peer_.Ask(other(i, branch));
      EXPECT_EQ(refusal.StartLine(), "SIP/2.0 482 Loop Detected") << i;
      EXPECT_EQ(refusal.Header("Via"), other(i, branch).Header("Via"));
      EXPECT_THAT(refusal.Tag("To"), testing::SizeIs(testing::Gt(0U)));
    }
  }
  // The copies of those taken still find theirs, whatever their branch.
  EXPECT_EQ(peer_.Ask(other(0)).Tag("To"), tags[0]);
  EXPECT_EQ(peer_.Ask(other(kBound - 1, "z9hG4bKmerged")).Tag("To"), tags[kBound - 1]);
  EXPECT_EQ(CProtocolSIPTransactionManager::GetInstance()->GetServerTransactionCount(), kBound + 1)
      << "the bound's and the peer's marker";
  loop.Advance(32000);
  EXPECT_EQ(peer_.Tell(other(kBound)), "405");
  ExpectNothingLeft();
}

struct FullKeyCase {
  const char* name;
  /// An RFC 2543 peer sends no branch.
  const char* via;
  bool answered;
};

/// An INVITE whose key the peer then fills with INVITEs to others: its copies, a forking proxy's
/// merged copy with another branch, its CANCEL and its ACK, after a failure or a 2xx, still find
/// what they belong to.
class SIPTransactionsUnderAFullKey : public SIPTransactions,
                                     public testing::WithParamInterface<FullKeyCase> {
 protected:
  SIPText Like(std::string_view method, int cseq = 1, std::string_view toTag = {}) const {
    return PeerRequest(method, cseq, toTag).With("Via", GetParam().via);
  }
};

TEST_P(SIPTransactionsUnderAFullKey, CallsMessagesFindTheirOwn) {
  constexpr size_t kBound = CProtocolSIPTransactionManager::kMaxTransactionsPerKey;
  const SIPText invite = Like("INVITE");
  EXPECT_EQ(Ring(invite).Kind(), "100");
  std::string kinds;
  for (size_t i = 0; i < kBound + 2; ++i) {
    const std::string other = Format("<sip:other-%zu@127.0.0.1>", i);
    const SIPText refusal = peer_.Ask(Like("INVITE").With("To", other));
    kinds += refusal.Kind() + " ";
    if (refusal.Kind() == "500") {
      const SIPText ack = Like("ACK").With("To", other + ";tag=" + refusal.Tag("To"));
      EXPECT_EQ(peer_.Tell(ack), "");
    }
  }
  EXPECT_THAT(kinds, testing::EndsWith("500 500 482 482 482 "));
  EXPECT_EQ(peer_.Tell(invite), "100");
  EXPECT_EQ(peer_.Tell(invite.With("Via", "SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bKmerged")),
            "100");
  EXPECT_EQ(host->incoming.size(), 1);
  if (GetParam().answered) {
    Call(id_).Accept();
    EXPECT_EQ(peer_.TakeKinds(), "200");
    EXPECT_EQ(peer_.Tell(Like("ACK", 1, tag_)), "");
    EXPECT_THAT(peer_.TimeMessages(4000), IsEmpty()) << "the ACK ended the 200's repetitions";
    EXPECT_EQ(peer_.Tell(Like("BYE", 2, tag_)), "200");
  } else {
    EXPECT_EQ(peer_.Tell(Like("CANCEL")), "200 487");
    EXPECT_EQ(peer_.Tell(Like("ACK", 1, tag_)), "");
    EXPECT_THAT(peer_.TimeMessages(4900), IsEmpty()) << "the ACK ended the 487's repetitions";
    EXPECT_EQ(EndText(), "Cancelled by peer");
  }
  ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(
    , SIPTransactionsUnderAFullKey,
    testing::Values(FullKeyCase{"Cancelled", "SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK1", false},
                    FullKeyCase{"Answered", "SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK1", true},
                    FullKeyCase{"CancelledWithoutBranch", "SIP/2.0/UDP 127.0.0.1:5070", false},
                    FullKeyCase{"AnsweredWithoutBranch", "SIP/2.0/UDP 127.0.0.1:5070", true}),
    [](const auto& entry) { return std::string(entry.param.name); });

/// The branches of one INVITE that a forking proxy sends to contacts of this phone: the same
/// Call-ID, CSeq and From tag, each to a contact and with a branch of its own.
SIPText Branch(std::string_view method, size_t contact, std::string_view toTag = {}) {
  return PeerRequest(method, 1, toTag)
      .Replacing(Format("%s sip:phone@", method), Format("%s sip:phone-%zu@", method, contact))
      .With("Via", Format("SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bKfork%zu", contact));
}

// A proxy forks to ten contacts at once, all of them here, and then cancels them all: one rings
// and the others are refused as before, each CANCEL finds its branch, and none is taken for a loop.
TEST_F(SIPTransactions, ForkedInviteIsNotALoop) {
  constexpr size_t kContacts = 10;
  for (size_t i = 0; i < kContacts; ++i) {
    peer_.Post(Branch("INVITE", i));
  }
  std::vector<std::string> answers;
  for (const SIPText& answer : peer_.Take()) {
    answers.push_back(answer.Kind());
  }
  EXPECT_THAT(answers, testing::Not(testing::Contains("482")));
  EXPECT_EQ(std::ranges::count(answers, "100"), 1) << testing::PrintToString(answers);
  EXPECT_EQ(std::ranges::count(answers, "500"), kContacts - 1) << testing::PrintToString(answers);
  id_ = AwaitIncomingCall();
  for (size_t i = 0; i < kContacts; ++i) {
    peer_.Post(Branch("CANCEL", i));
  }
  std::vector<std::string> kinds;
  for (const SIPText& answer : peer_.Take()) {
    kinds.push_back(answer.Kind());
  }
  EXPECT_THAT(kinds, testing::Not(testing::Contains("482"))) << testing::PrintToString(kinds);
  EXPECT_EQ(std::ranges::count(kinds, "487"), 1) << testing::PrintToString(kinds);
  EXPECT_EQ(EndText(), "Cancelled by peer");
  ExpectNothingLeft();
}

// A proxy hunts through nine contacts, a second each, sending the next INVITE with the CANCEL of
// the branch before and acknowledging its 487: each branch rings in turn, however many answered
// ones linger under the call.
TEST_F(SIPTransactions, SerialHuntIsNotALoop) {
  constexpr size_t kContacts = 9;
  for (size_t i = 0; i < kContacts; ++i) {
    if (i > 0) {
      peer_.Post(Branch("CANCEL", i - 1));
    }
    peer_.Post(Branch("INVITE", i));
    std::vector<std::string> kinds;
    for (const SIPText& answer : peer_.Take()) {
      kinds.push_back(answer.Kind());
      if (answer.Kind() == "487") {
        peer_.Post(Branch("ACK", i - 1, answer.Tag("To")));
      }
    }
    EXPECT_THAT(kinds, testing::Not(testing::Contains("482"))) << "branch " << i;
    EXPECT_THAT(kinds, testing::Contains("100")) << "branch " << i;
    EXPECT_EQ(std::ranges::count(kinds, "487"), i == 0 ? 0 : 1) << "branch " << i;
    EXPECT_EQ(host->incoming.size(), i + 1) << "branch " << i;
    // The ACK is read before the clock moves, or Timer G would send the 487 again.
    EXPECT_THAT(peer_.Take(), testing::IsEmpty()) << "branch " << i;
    loop.Advance(1000);
  }
  EXPECT_THAT(peer_.Tell(Branch("CANCEL", kContacts - 1)), testing::EndsWith("200 487"));
  ExpectNothingLeft();
}

TEST_F(SIPTransactions, UnreachableCalleeFailsAtOnce) {
  for (const std::string_view address : {"sip:192.0.2.9", "sip:192.0.2.9;transport=tcp"}) {
    EXPECT_EQ(AwaitEndText(Dial(address)), "Timeout or transport failure");
  }
  ExpectNothingLeft();
}

}  // namespace

}  // namespace velafon::test
