// The audio channels and their manager, between a scripted H.245 layer and the real media engine.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "core/format.h"
#include "core/local_address.h"
#include "core/options.h"
#include "h323/channels/logical_channel_manager.h"
#include "h323/channels/logical_channel_number_dispenser.h"
#include "h323/channels/outgoing_audio_logical_channel.h"
#include "h323/h245/audio_capability.h"
#include "h323/h245/message.h"
#include "h323/transport_address.h"
#include "platform/text.h"
#include "tests/h323/call/stand_in_phone.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;

// No call object stands behind this number. It only ties the channel manager to the engine's
// session for the call.
constexpr ProtocolId kCallId = 4711;
// The peer picks the numbers of its own channels, so this one does not come from our dispenser.
constexpr uint32_t kTheirNumber = 9;
// The two addresses reach the channels by different ways: the control address in the peer's open
// request, the media address in its acknowledgement of our channel.
constexpr IPAddressPort kPeerRTP{INADDR_LOOPBACK, 40000};
constexpr IPAddressPort kPeerRTCP{INADDR_LOOPBACK, 40001};

// Stands where the H.245 layer would be. Tests feed the peer's primitives in through OnPrimitive,
// and what the channels want to send comes back through OnManagerEvent into sent.
class Channels : public testing::Test, public H323Services, LogicalChannelManagerListener {
 protected:
  Channels() {
    StartLogging();
    // The listener is added before the manager is told that the control channel is ready, so
    // primitives sent from then on are recorded.
    manager->AddListener(this);
    manager->ControlChannelReady();
  }
  ~Channels() override {
    // The listener goes first, so that closing the manager cannot call back into a fixture that is
    // being destroyed. The engine's session is released after the channels that use it are closed.
    manager->RemoveListener(this);
    manager->Close();
    engine->ReleaseCallSession(kCallId);
  }

  /// The peer's forwardLogicalChannelParameters. Session 0 leaves the H.225.0 parameters out.
  static ASN1ValuePtr Request(std::string_view format, uint32_t session = 1) {
    ASN1Builder request(kH245Module, "OpenLogicalChannel.forwardLogicalChannelParameters");
    request["dataType"] = CreateAudioDataType(format, 20);
    const ASN1Slot multiplex = request["multiplexParameters"];
    // multiplexParameters is a choice, so filling the H.222 alternative is what leaves out the
    // H.225.0 one.
    if (session == 0) {
      multiplex["h222LogicalChannelParameters"]["resourceID"] = 1;
      multiplex["h222LogicalChannelParameters"]["subChannelID"] = 1;
    } else {
      multiplex["h2250LogicalChannelParameters"]["sessionID"] = session;
      multiplex["h2250LogicalChannelParameters"]["mediaControlChannel"] =
          CreateH245TransportAddress(kPeerRTCP);
    }
    return request.Take();
  }

  void PeerOpens(std::string_view format, uint32_t session = 1) {
    manager->OnPrimitive(H245PrimitiveEvent(LCSE_ESTABLISH_INDICATION,
                                            {kTheirNumber, ChannelDirection::kIncoming},
                                            Request(format, session)));
  }

  // Takes the same path as a real call: the factory for the data type creates the channel, which
  // must be attached to the manager before Open can succeed.
  Ref<LogicalChannel> OpenOurs() {
    const ASN1ValuePtr dataType = CreateAudioDataType("g711Alaw64k", 20);
    const Ref<LogicalChannel> channel = FindSubsystem(kLogicalChannelFactoryManagerName)
                                            ->FindFactory(dataType, ChannelDirection::kOutgoing)
                                            ->CreateOutgoing(kCallId, dataType);
    EXPECT_TRUE(manager->AttachChannel(channel));
    EXPECT_TRUE(channel->Open());
    return channel;
  }

  /// What the channels gave the H.245 layer, by code and number, since the last call.
  std::string Sent() {
    std::vector<std::string> codes;
    // The exchange empties sent while reading it, so each primitive is reported once. Code 48 on
    // channel 9 reads "48/9", and several are joined by spaces in the order of sending.
    for (const H245PrimitivePtr& primitive : std::exchange(sent, {})) {
      codes.push_back(Format("%lu/%lu", primitive->GetCode(), primitive->channel.number));
    }
    return Join(codes, " ");
  }

  // Members are built after the base classes, so the services in H323Services exist before the
  // manager does and outlive it.
  Ref<LogicalChannelManager> manager = MakeRef<LogicalChannelManager>(kCallId);
  std::vector<H245PrimitivePtr> sent;

 private:
  void OnManagerEvent(LogicalChannelManagerEvent& event) override {
    if (event.code == LogicalChannelManagerEvent::kSendPrimitive) {
      // The primitive is moved out of the event, so it stays valid in sent after the event is
      // gone. Events with other codes are ignored.
      sent.push_back(std::move(event.primitive));
    }
  }
};

TEST_F(Channels, ThePeersChannelIsAnsweredWithOurAddressesAndLogged) {
  PeerOpens("g711Ulaw64k");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0]->GetCode(), LCSE_ESTABLISH_RESPONSE);
  const ASN1View answer = ASN1View(sent[0]->first)["h2250LogicalChannelAckParameters"];
  EXPECT_EQ(answer["sessionID"].GetInteger(), 1);
  // The port offered to the peer must be the one on which the engine really receives.
  EXPECT_EQ(GetH245TransportAddress(answer["mediaChannel"])->port,
            engine->GetReceiverLocalAddress(kCallId).port);
  EXPECT_TRUE(GetH245TransportAddress(answer["mediaControlChannel"]));
  EXPECT_TRUE(engine->HasReceiver(kCallId));
  // Answering only prepares the receiver; at this point it is not running yet.
  EXPECT_FALSE(engine->IsReceiverStarted(kCallId));
  EXPECT_THAT(logText, HasSubstr("Reverse Media Control for"));
  // This is the control address from the peer's request, kPeerRTCP.
  EXPECT_THAT(logText, HasSubstr("127.0.0.1 : 40001"));
}

TEST_F(Channels, APeersChannelThatCannotBeServedIsRejectedOnceWithItsCause) {
  // Session 2 has H.225.0 parameters but a number that is not served for audio. Session 0 makes
  // Request leave those parameters out altogether, which gives a different cause.
  const struct {
    uint32_t session;
    const char* cause;
    const char* reason;
  } kCases[] = {
      {2, "invalidSessionID", "at this time do not support session ID other than 1 for audio"},
      {0, "unspecified", "requested logical channel has no H.225.0 parameters"},
  };
  for (const auto& row : kCases) {
    PeerOpens("g711Alaw64k", row.session);
    ASSERT_EQ(sent.size(), 1);
    // The cause must be read before Sent() empties the list. That call also lets the next row
    // expect exactly one primitive again.
    EXPECT_EQ(ASN1View(sent[0]->first).GetSelectedName(), row.cause);
    EXPECT_EQ(Sent(), Format("36/%lu", kTheirNumber));
    EXPECT_THAT(logText, HasSubstr(Format("LC open request for LCN = %lu - [%s]", kTheirNumber,
                                          row.reason)));
  }
  EXPECT_EQ(manager->GetChannelCount(kAnyChannel), 0);
  EXPECT_FALSE(engine->HasReceiver(kCallId));
}

TEST_F(Channels, ThePeerAsksToCloseOneOfOursThatHasEndedHereAndIsToldItIsClosed) {
  // No outgoing channel 9 was ever opened here, so the manager has to answer by itself. It sends
  // one reply to the close request and takes the later confirmation without sending anything.
  const LogicalChannelId gone{kTheirNumber, ChannelDirection::kOutgoing};
  EXPECT_TRUE(manager->OnPrimitive(H245PrimitiveEvent(RCC_CLOSE_INDICATION, gone)));
  EXPECT_EQ(Sent(), Format("50/%lu", kTheirNumber));
  EXPECT_TRUE(manager->OnPrimitive(H245PrimitiveEvent(LCSE_RELEASE_CONFIRM, gone)));
  EXPECT_EQ(Sent(), "");
}

// Whatever the peer answers, and if it answers nothing, the channel ends in a bounded time.
TEST_F(Channels, OurRequestToCloseThePeersChannelWaitsOnlySoLong) {
  constexpr char kTired[] = "Get tired of waiting for remote to conform incoming channel 9 close.";
  // A release, or a rejection whose source is the protocol, closes the channel at once. After a
  // confirmation or a rejection by the user the channel keeps waiting: 30000 ms when the option is
  // 0, and 100 ms when it is 50, so the option is not simply the waiting time.
  const struct {
    int32_t option;
    H245PrimitiveCode answer;
    H245Source source;
    uint32_t closedAfterMs;
    const char* log;
  } kCases[] = {
      {50, RCC_CLOSE_CONFIRM, H245Source::kUser, 100, kTired},
      {0, LCSE_RELEASE_INDICATION, H245Source::kUser, 0, "Incoming Logical Channel for"},
      {0, RCC_REJECT_INDICATION, H245Source::kProtocol, 0,
       "Request to close incoming LC, LCN = 9, expired. Assuming it closed."},
      {0, RCC_CLOSE_CONFIRM, H245Source::kUser, 30000, kTired},
      {0, RCC_REJECT_INDICATION, H245Source::kUser, 30000,
       "Remote has rejected our request to close incoming LC, LCN = 9"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(Format("ForceCLCTimeout %ld, answer %lu", row.option, row.answer));
    GetOptions().ForceCLCTimeout = row.option;
    // Two rows expect the same text, so the log of the earlier rows must not be left to match.
    logText.clear();
    PeerOpens("g711Alaw64k");
    // Discards the answer to the opening, so that the next Sent() shows only the close request.
    Sent();
    const Ref<LogicalChannel> channel = manager->GetChannels(kIncomingChannel).at(0);
    // A channel opened by the peer cannot be opened from this side.
    EXPECT_FALSE(channel->Open());
    EXPECT_EQ(channel->GetLastError(), LogicalChannel::kInvalidState);
    channel->Close();
    EXPECT_EQ(Sent(), Format("48/%lu", kTheirNumber));
    // A primitive for channel 7 is turned down by channel 9 and must not end the wait.
    EXPECT_FALSE(channel->OnPrimitive(H245PrimitiveEvent(LCSE_RELEASE_INDICATION, {7})));
    H245PrimitiveEvent answer(row.answer, {kTheirNumber});
    answer.source = row.source;
    EXPECT_TRUE(channel->OnPrimitive(answer));
    if (row.closedAfterMs > 0) {
      // Stops one millisecond short of the limit, for example at 99 of 100, where the channel must
      // still be waiting. The next millisecond closes it.
      loop.Advance(row.closedAfterMs - 1);
      EXPECT_EQ(channel->GetState(), LogicalChannelState::kAwaitingClose);
      loop.Advance(1);
    }
    EXPECT_EQ(channel->GetState(), LogicalChannelState::kClosed);
    EXPECT_THAT(logText, HasSubstr(row.log));
    EXPECT_EQ(manager->GetChannelCount(kAnyChannel), 0);
    // No timer may remain from a channel that closed early, or it could fire during a later row.
    EXPECT_EQ(timers.GetTimerCount(), 0);
  }
}

TEST_F(Channels, OurChannelAsksForNothingButTheFormatAndIsClosedAtThePeersRequest) {
  Ref<LogicalChannel> channel = OpenOurs();
  const uint32_t number = channel->GetNumber();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0]->GetCode(), LCSE_ESTABLISH_REQUEST);
  // Builds the whole expected request and compares the printed forms, so a parameter that is added
  // or missing fails the test just as a wrong value does.
  ASN1Builder expected(kH245Module, "OpenLogicalChannel.forwardLogicalChannelParameters");
  expected["dataType"] = CreateAudioDataType("g711Alaw64k", 20);
  const ASN1Slot parameters = expected["multiplexParameters"]["h2250LogicalChannelParameters"];
  parameters["sessionID"] = 1;
  parameters["mediaControlChannel"] = CreateH245TransportAddress(
      {GetLocalTransportAddress().address, engine->GetSenderLocalControlAddress(kCallId).port});
  parameters["mediaControlGuaranteedDelivery"] = false;
  EXPECT_EQ(ASN1View(sent[0]->first).Print(), expected.View().Print());
  sent.clear();

  ASN1Builder ack(kH245Module, "OpenLogicalChannelAck");
  ack["forwardLogicalChannelNumber"] = number;
  const ASN1Slot answer = ack["forwardMultiplexAckParameters"]["h2250LogicalChannelAckParameters"];
  // The acknowledgement leaves out mediaControlChannel on purpose. The channel still becomes
  // active, and the omission only causes the warning expected below.
  answer["mediaChannel"] = CreateH245TransportAddress(kPeerRTP);
  const LogicalChannelId ours{number, ChannelDirection::kOutgoing};
  EXPECT_TRUE(channel->OnPrimitive(H245PrimitiveEvent(LCSE_ESTABLISH_CONFIRM, ours, ack.Take())));
  EXPECT_EQ(channel->GetState(), LogicalChannelState::kActive);
  EXPECT_THAT(logText,
              testing::ContainsRegex(
                  "WARNING[^\n]* LCN [0-9]+, but have not supplied media control address"));

  EXPECT_TRUE(channel->OnPrimitive(H245PrimitiveEvent(RCC_CLOSE_INDICATION, ours)));
  // The peer's close request is answered first, with the same code 50 as for a channel that is
  // gone, and only then does the channel send its own 36.
  EXPECT_EQ(Sent(), Format("50/%lu 36/%lu", number, number));
  // The peer never confirms, so the channel closes by itself after 3000 ms: it still waits at 2999
  // and is closed one millisecond later.
  loop.Advance(2999);
  EXPECT_EQ(channel->GetState(), LogicalChannelState::kAwaitingClose);
  loop.Advance(1);
  EXPECT_EQ(channel->GetState(), LogicalChannelState::kClosed);
  EXPECT_FALSE(engine->HasSender(kCallId));
  // Drops the test's reference to the channel. By then its number must have gone back to the
  // dispenser, which is why releasing it again returns false.
  channel = nullptr;
  EXPECT_FALSE(FindSubsystem(kLogicalChannelNumberDispenserName)->Release(number));
}

TEST_F(Channels, RefusalsNameTheOperationAndNumbersComeBackOnlyAfterTheRange) {
  const ASN1ValuePtr g729 = CreateAudioDataType("g729", 2);
  LogicalChannelFactory& factory =
      *FindSubsystem(kLogicalChannelFactoryManagerName)
           ->FindFactory(CreateAudioDataType("g711Alaw64k", 20), ChannelDirection::kOutgoing);
  // The factory was found for A-law, so it refuses G.729 and names the operation and the data type
  // in its error text.
  EXPECT_FALSE(factory.CreateOutgoing(kCallId, g729));
  EXPECT_EQ(factory.GetLastErrorText(),
            "data type not supported (operation CreateOutgoing, data type G.729)");

  // Constructing the channel directly gets round the factory's refusal, so that the checks in Open
  // itself are reached.
  const uint32_t number = FindSubsystem(kLogicalChannelNumberDispenserName)->Allocate();
  const Ref<LogicalChannel> channel = MakeRef<OutgoingAudioLogicalChannel>(kCallId, number, g729);
  EXPECT_FALSE(channel->Open());
  EXPECT_EQ(channel->GetLastErrorText(), "not attached to manager (operation Open)");
  EXPECT_TRUE(manager->AttachChannel(channel));
  const Ref other = MakeRef<LogicalChannelManager>(kCallId);
  // A channel belongs to one manager. The attempt to move it fails with an error and does not
  // replace the first manager.
  EXPECT_FALSE(channel->SetLogicalChannelManager(*other));
  EXPECT_EQ(channel->GetLastError(), LogicalChannel::kAlreadyAttached);
  EXPECT_FALSE(channel->Open());
  // The texts are compared whole, and this refusal spells the operation "open" where the one for
  // the missing manager has "Open".
  EXPECT_EQ(channel->GetLastErrorText(),
            "data type not supported (operation open, dataType = G.729)");
  // None of the refused openings may have reached the peer.
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(LogicalChannel::GetStateName(LogicalChannelState{7}), "(unknown state 7)");
  EXPECT_EQ(channel->GetErrorName(9), "unknown error");

  // A dispenser of its own, so the count does not depend on numbers taken from the registered one.
  LogicalChannelNumberDispenser dispenser;
  EXPECT_EQ(dispenser.Allocate(), 2);
  EXPECT_TRUE(dispenser.Release(2));
  EXPECT_FALSE(dispenser.Release(2));
  // Number 2 is free again but is not handed out at once: the dispenser goes on from 3 to the
  // highest number, wraps round to 1, and only then gives 2 again. With every number taken it
  // returns 0.
  for (uint32_t expected = 3; expected <= LogicalChannelNumberDispenser::kHighestNumber;
       ++expected) {
    ASSERT_EQ(dispenser.Allocate(), expected);
  }
  EXPECT_EQ(dispenser.Allocate(), 1);
  EXPECT_EQ(dispenser.Allocate(), 2);
  EXPECT_EQ(dispenser.Allocate(), 0);
}

}  // namespace
}  // namespace velafon::test
