/*
 * Drives a RAS client against a scripted gatekeeper and checks what the client sends, which
 * answers it accepts and how its requests end. Ask sends a request by name and ties its results to
 * a recording protocol, Judge lets both sides exchange messages and hands the answer to a call
 * admission record, and TakeResults drains the result codes gathered since the last drain. Time
 * moves through loop.Advance in milliseconds, so a test can stop just before a timeout. A DRQ is
 * refused before registration, so the tests that send one call RegisterAlice first.
 */
#include <fstream>

#include "h323/alias_address.h"
#include "h323/call_admission_record.h"
#include "h323/ras/protocol_ras_client.h"
#include "h323/ras/ras_result_handler.h"
#include "platform/socket.h"
#include "tests/asn1/support/h323_judge.h"
#include "tests/h323/ras/ras_fixture.h"
#include "tests/support/recording_protocol.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using enum RASMessageType;
using Verdict = CallAdmissionRecord::Verdict;

// The gatekeeper writes this address into its admission confirm, so finding it in the record shows
// that it came through the answer.
constexpr IPAddressPort kBob{0xC0000207, 1721};

class RASRequests : public RASFixture {
 protected:
  // Creates, fills and sends a request, then attaches the handler that reports to the recording
  // protocol by its identifier. The name must be one that the client can create in its present
  // state, since the result is used as a valid pointer. The returned handle does not keep the
  // request alive: it turns empty once the request is gone.
  ProtocolHandle<RASRequest> Ask(std::string_view name, std::string_view callee = {}) {
    RASRequest* request = client.CreateRASRequest(name);
    if (!callee.empty()) {
      request->GetBody()["destinationInfo"].Append() = CreateAliasAddress(callee);
    }
    EXPECT_TRUE(request->Send()) << name;
    // Only a DRQ reports with the disengage base, which gives codes such as 0x6007; every other
    // name reports with the admission base, which gives codes such as 0x4007.
    RASResultHandler::Attach(*request, call->GetId(),
                             name == "DRQ" ? kRASDisengage : kRASAdmission);
    return request;
  }

  // Without a response the record gets an empty view, so a missing answer is judged too instead of
  // being dereferenced.
  Verdict Judge(const ProtocolHandle<RASRequest>& request) {
    Exchange();
    const RASMessageEvent* response = request->GetLastResponse();
    return record.OnRASResponse(response ? response->View() : ASN1View());
  }

  // The exchange leaves the list empty, so each call returns just the codes that came after the
  // previous one. An event needed for more than its code must be used before this call.
  std::vector<uint32_t> TakeResults() {
    std::vector<uint32_t> codes;
    for (const EventPtr& event : std::exchange(call->events, {})) {
      codes.push_back(event->GetCode());
    }
    return codes;
  }

  // Replacing this object destroys the protocol that earlier requests report to, which is how a
  // test ends a call while its request is still waiting.
  std::unique_ptr<RecordingProtocol> call = std::make_unique<RecordingProtocol>();
  // Keeps its state between calls of Judge, so the answers within one test build on each other.
  CallAdmissionRecord record;
};

TEST_F(RASRequests, CallsAreAdmittedAndDisengagedOrRefused) {
  RegisterAlice();
  gatekeeper.Route("H:bob", kBob);
  const ProtocolHandle<RASRequest> out = Ask("ARQ", "H:bob");
  EXPECT_EQ(Judge(out), Verdict::kConfirmed);
  EXPECT_EQ(record.GetDestinationAddress(), kBob);
  EXPECT_THAT(out->Dump(0, 2), HasSubstr("\n1 response message(s):\n\nResponse message #1:\n\n"));
  EXPECT_TRUE(out->Confirmed());
  // Far more than the 5000 ms timeout of an ARQ: the count of one admission request below shows
  // that a confirmed request is not sent again.
  loop.Advance(60000);
  // The request is closed twice, through the event and through the handle, yet 0x4007 must be
  // reported once.
  call->events.back()->As<RASResultEvent>().CloseRequest();
  out->Close();
  EXPECT_THAT(TakeResults(), ElementsAre(0x4001, 0x4005, 0x4007));
  loop.RunPending();
  EXPECT_FALSE(out);
  EXPECT_EQ(gatekeeper.Count(kAdmissionRequest), 1);

  EXPECT_EQ(Judge(Ask("ARQ-answer")), Verdict::kConfirmed);
  EXPECT_EQ(Judge(Ask("DRQ")), Verdict::kConfirmed);
  EXPECT_TRUE(record.IsDisengaged());
  // No route exists for this alias and the request carries no address, so the gatekeeper finds no
  // destination and rejects the call.
  EXPECT_EQ(Judge(Ask("ARQ", "H:nobody")), Verdict::kRejected);
  gatekeeper.SetReaction(kDisengageRequest, Reaction::kReject);
  EXPECT_EQ(Judge(Ask("DRQ")), Verdict::kRejected);
}

TEST_F(RASRequests, EveryKindIsUnderstoodByTshark) {
  RegisterAlice();
  const std::pair<const char*, uint32_t> timeouts[] = {
      {"GRQ", 5000}, {"LRQ", 5000}, {"LightweightRRQ", 3000}, {"ARQ", 5000}, {"ARQ-answer", 5000},
      {"BRQ", 3000}, {"DRQ", 3000}};
  for (const auto& [name, timeout] : timeouts) {
    const ProtocolHandle<RASRequest> request = Ask(name);
    EXPECT_EQ(request->GetTimeout(), timeout) << name;
    EXPECT_EQ(request->GetMaxTransmissions(), 3) << name;
  }
  // DRQ is the last kind sent, so its arrival is the sign that the capture can be built from the
  // whole series.
  ASSERT_TRUE(gatekeeper.WaitFor(kDisengageRequest));
  const CaptureFile capture = JudgeWithTshark(H323Layer::kRAS, gatekeeper.GetReceivedOctets());
  EXPECT_TRUE(capture.NothingMalformed("h225"));
  const char* id = "2073849020_endp";
  EXPECT_THAT(
      capture.Fields("h225", {"h225.RasMessage", "h225.endpointIdentifier", "h225.h323_ID",
                              "h225.srcInfo", "h225.destinationInfo", "h225.answerCall"}),
      ElementsAre(ElementsAre("3", "", "alice", "", "", ""),
                  ElementsAre("0", "", "alice", "", "", ""), ElementsAre("18", id, "", "", "0", ""),
                  ElementsAre("3", "", "", "", "", ""), ElementsAre("9", id, "alice", "2", "", "0"),
                  ElementsAre("9", id, "alice", "0", "2", "1"),
                  ElementsAre("12", id, "", "", "", ""), ElementsAre("15", id, "", "", "", "")));
}

TEST_F(RASRequests, OnlyTheRightKindOfAnswerEndsTheWait) {
  RegisterAlice();
  gatekeeper.SetReaction(kAdmissionRequest, Reaction::kSilence);
  const uint32_t seqNum = Ask("ARQ", "H:bob")->GetRequestSeqNum();
  const IPAddressPort phone = gatekeeper.Last(kRegistrationRequest).sender;
  // Each of these fails in one respect: a confirm of another kind with the right number, a request
  // with the same number, and the right kind with a number one too high. They must end up in
  // unclaimed and leave the ARQ waiting, while the lone octet adds nothing to that list.
  gatekeeper.Send(RecordedRASMessage("gk-direct.09.disengageConfirm", seqNum), phone);
  gatekeeper.Send(RecordedRASMessage("gk-drop.01.disengageRequest", seqNum), phone);
  gatekeeper.Send(RecordedRASMessage("gk-direct.06.admissionConfirm", seqNum + 1), phone);
  gatekeeper.Send({0xFF}, phone);
  Exchange();
  EXPECT_THAT(unclaimed, ElementsAre(kDisengageConfirm, kDisengageRequest, kAdmissionConfirm));
  // An ARQ is sent three times with 5000 ms for each, so it fails at 15000 ms. One millisecond
  // earlier just the two resends, at 5000 and 10000 ms, have been reported.
  loop.Advance(14999);
  EXPECT_THAT(TakeResults(), ElementsAre(0x4002, 0x4002));
  loop.Advance(1);
  EXPECT_THAT(TakeResults(), ElementsAre(0x4003, 0x4007));
  Exchange();
  EXPECT_EQ(gatekeeper.Count(kAdmissionRequest), 3);
  EXPECT_TRUE(client.IsRegistered());
}

TEST_F(RASRequests, OnlyTheGatekeepersHostIsHeardWhateverItsPort) {
  RegisterAlice();
  const IPAddressPort phone = gatekeeper.Last(kRegistrationRequest).sender;
  for (const uint32_t sender : {kOwnAddress + 1, kOwnAddress}) {
    Socket socket;
    ASSERT_EQ(socket.Open(SocketType::kDatagram), 0);
    // Port 0 lets the system choose a port, so the message does not depend on the gatekeeper's
    // usual one. The two senders differ in their address, and one of the two messages must be
    // heard.
    ASSERT_EQ(socket.Bind(IPAddressPortToSockaddr({sender, 0})), 0);
    const Bytes request = RecordedRASMessage("gk-drop.01.disengageRequest", sender & 0xFF);
    ASSERT_EQ(socket.SendTo(request, IPAddressPortToSockaddr(phone)).error, 0);
  }
  Exchange();
  EXPECT_THAT(unclaimed, ElementsAre(kDisengageRequest));
}

// The gatekeeper's host may send its own requests from another of its addresses; they count when
// they name the endpoint identifier that the registration gave, and answers never count from there.
TEST_F(RASRequests, AnotherAddressOfTheGatekeepersHostIsHeardOnlyWhenItAsksForTheEndpoint) {
  RegisterAlice();
  gatekeeper.AskFromSecondAddress();
  const IPAddressPort phone = gatekeeper.Last(kRegistrationRequest).sender;
  const ASN1ValuePtr own = client.GetEndpointParameters().GetEndpointIdentifier().Clone();
  const Bytes ownDRQ = WithRASComponent(RecordedRASMessage("gk-drop.01.disengageRequest", 3),
                                        "endpointIdentifier", ASN1View(own));
  const Bytes anonymousURQ = WithRASComponent(
      RecordedRASMessage("gk-drop.02.unregistrationRequest", 4), "endpointIdentifier", {});
  const Bytes ownRCF = WithRASComponent(RecordedRASMessage("gk-direct.04.registrationConfirm", 5),
                                        "endpointIdentifier", ASN1View(own));
  // The message is a reference, and the recording made inside the braces lives as long as the
  // array because it is bound there directly. The row without registration must stay last, since
  // the loop unregisters but never registers again.
  const struct {
    const char* trace;
    const Bytes& message;
    bool registered;
    bool heard;
  } kCases[] = {
      {"a request that names the endpoint", ownDRQ, true, true},
      {"a request for another endpoint", RecordedRASMessage("gk-drop.01.disengageRequest", 6), true,
       false},
      {"a request that names none", anonymousURQ, true, false},
      {"a confirm that names the endpoint", ownRCF, true, false},
      {"a request after the registration", ownDRQ, false, false},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.trace);
    if (!row.registered && client.IsRegistered()) {
      ASSERT_TRUE(controller.Unregister());
      ASSERT_TRUE(WaitForState(RASRegistrationState::kNotRegistered));
    }
    // Drops what the previous row or the unregistration left behind, so that the size below counts
    // this row's message alone.
    unclaimed.clear();
    gatekeeper.SendFromSecondAddress(row.message, phone);
    Exchange();
    EXPECT_EQ(unclaimed.size(), row.heard ? 1 : 0);
    EXPECT_EQ(client.IsRegistered(), row.registered);
  }
  // The unregistration request that named no endpoint must not be answered either.
  EXPECT_EQ(gatekeeper.Count(kUnregistrationConfirm) + gatekeeper.Count(kUnregistrationReject), 0);
}

TEST_F(RASRequests, EndWithTheirCallOrWithTheClient) {
  RegisterAlice();
  gatekeeper.SetReaction(kDisengageRequest, Reaction::kSilence);
  const ProtocolHandle<RASRequest> orphan = Ask("DRQ");
  // The old protocol is destroyed here while its DRQ is unanswered. After the 3000 ms timeout of a
  // DRQ the request must be gone, not sent a second time.
  call = std::make_unique<RecordingProtocol>();
  loop.Advance(3000);
  Exchange();
  EXPECT_FALSE(orphan);
  EXPECT_EQ(gatekeeper.Count(kDisengageRequest), 1);

  Ask("DRQ");
  client.GetRequestManager().CancelAll();
  EXPECT_THAT(TakeResults(), ElementsAre(0x6006, 0x6007));

  Ask("DRQ");
  EXPECT_TRUE(FindSubsystem(kRASUDPName));
  // The request is still open when the client shuts down. Closing it afterwards through its event
  // must still work and give the single final code 0x6007.
  client.Uninitialize();
  call->events.back()->As<RASResultEvent>().CloseRequest();
  EXPECT_THAT(TakeResults(), ElementsAre(0x6007));
  EXPECT_THAT(events, ElementsAre(RASClientEventType::kUninitializing));
  EXPECT_FALSE(FindSubsystem(kRASUDPName));
  EXPECT_FALSE(controller.Register(As("alice")));
}

TEST_F(RASRequests, RefusalsSayWhy) {
  // The call that is refused runs as an argument, before the body, and the object comes by
  // reference, so the text read here is the one that this call left. Pointer results convert to
  // false when no request was created.
  const auto expectRefusal = [](const LastError& object, bool accepted, std::string_view text) {
    EXPECT_FALSE(accepted) << text;
    EXPECT_EQ(object.GetLastErrorText(), "error code " + std::string(text));
  };
  expectRefusal(client, client.CreateRASRequest("GRQ"), "1 (0x1) (operation CreateRequest)");
  expectRefusal(client, client.AddAlias("H:a"), "1 (0x1) (operation AddAlias)");
  Start();
  expectRefusal(client, client.AddAlias("E:"), "50 (0x32) (operation AddAlias, alias \"E:\")");
  EXPECT_TRUE(client.AddAlias("E:1x"));
  expectRefusal(client, client.AddAlias("E:1x"), "51 (0x33) (operation AddAlias, alias \"E:1x\")");
  expectRefusal(client, client.AddCallSignallingAddress({kOwnAddress, 1720}),
                "150 (0x96) (operation AddCallSignallingAddress, address \"127.0.0.1 : 1720\")");
  // Names are matched by case: "rrq" is unknown, while "RRQ" below gets as far as the check for a
  // signalling address.
  expectRefusal(client, client.CreateRASRequest("rrq"),
                "200 (0xC8) (operation CreateRASRequest, request name \"rrq\")");
  expectRefusal(client, client.CreateRASRequest("DRQ"),
                "1 (0x1) (operation CreateRASRequest( DRQ ))");
  // The steps build on each other: removing the signalling address makes RRQ fail with 251, and
  // removing the RAS addresses then makes LRQ fail with 250.
  EXPECT_TRUE(client.RemoveCallSignallingAddress({kOwnAddress, 1720}));
  expectRefusal(client, client.CreateRASRequest("RRQ"),
                "251 (0xFB) (operation CreateRASRequest( RRQ ))");
  EXPECT_TRUE(client.RemoveAllRASAddresses());
  expectRefusal(client, client.CreateRASRequest("LRQ"),
                "250 (0xFA) (operation CreateRASRequest( LRQ ))");
  EXPECT_THAT(events, IsEmpty());

  RegisterAlice();
  expectRefusal(client, client.RemoveAlias("H:b"),
                "52 (0x34) (operation RemoveAlias, alias \"H:b\")");
  expectRefusal(client, client.RemoveAlias("H:alice"), "1 (0x1) (operation RemoveAlias)");
  RASRequest& invalid = *client.CreateRASRequest("DRQ");
  // A conference identifier has 16 octets and this text has 9, so Send must refuse the message.
  // Confirmed then fails as well, as no answer can exist.
  invalid.GetBody()["conferenceID"] = "too short";
  expectRefusal(invalid, invalid.Send(), "2 (0x2) (operation Send)");
  expectRefusal(invalid, invalid.Confirmed(), "1 (0x1) (operation Confirmed)");
  RASRequest& sent = *Ask("DRQ");
  expectRefusal(sent, sent.Send(), "1 (0x1) (operation Send)");
}

TEST_F(RASRequests, WithoutASocketTheyTimeOut) {
  // The only port that the test's network namespace may hand out is the gatekeeper's.
  const std::string setting = "/proc/sys/net/ipv4/ip_local_port_range";
  std::string usual;
  std::getline(std::ifstream(setting), usual);
  // The flush hands the text to the kernel inside the expression, so a refused write shows in the
  // stream state that is checked.
  ASSERT_TRUE(std::ofstream(setting) << "1719 1719" << std::flush);
  Start();
  // The usual range is put back as soon as Start has tried to get its port, before the checks, so
  // a failed check cannot leave the narrow range in place.
  std::ofstream(setting) << usual;
  EXPECT_EQ(client.GetRASPort(), 0);
  EXPECT_FALSE(FindSubsystem(kRASUDPName));

  ASSERT_TRUE(controller.Register(As("alice")));
  loop.Advance(9000);
  EXPECT_THAT(events, ElementsAre(RASClientEventType::kRegistering,
                                  RASClientEventType::kRegistrationFailed));
}

}  // namespace
}  // namespace velafon::test
