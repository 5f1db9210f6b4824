/*
 * Runs calls between the phone and a scripted peer and checks how they agree on sound over H.245
 * logical channels. The fixture brings a call to a given state, the peer sends and expects
 * messages, and the results are read from the engine, the log, the channel list and the RTP
 * packets that arrive. Timeouts are tested by advancing the loop's clock to just before and then
 * onto the limit. Tests that run several calls hang up and follow the shutdown to its end before
 * the next call begins.
 */
#include "asn1/built_in_modules.h"
#include "h323/h245/audio_capability.h"
#include "h323/h245/capability_table.h"
#include "h323/h245/message.h"
#include "media/codec_list.h"
#include "tests/h323/call/call_fixture.h"
#include "tests/sound/rtp_peer.h"
#include "tests/support/peer_program.h"
#include "tests/support/test_host.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;
using Reason = H323CallEndReason;

constexpr char kALaw[] = "g711Alaw64k";
constexpr char kULaw[] = "g711Ulaw64k";

// The result is a view into the message, which must outlive it; a temporary passed in lasts until
// the end of the full expression.
ASN1View AudioOf(const ASN1ValuePtr& open) {
  return ASN1View(open)["forwardLogicalChannelParameters"]["dataType"]["audioData"];
}

/// Only one format, G.711 A-law by default, with that many frames a packet.
ASN1ValuePtr CapabilitiesWith(uint32_t frames, std::string_view format = kALaw) {
  ASN1Builder set(kH245Module, "TerminalCapabilitySet");
  set["sequenceNumber"] = 1;
  set["protocolIdentifier"] = "0.0.8.245.0.2";
  set["capabilityTable"].Append() =
      CreateCapabilityTableEntry(1, CreateReceiveAudioCapability(format, frames));
  // The descriptor refers to the table entry by its number, so the 1 here must match the 1 given
  // to the entry above.
  set["capabilityDescriptors"].Append() = CreateCapabilityDescriptor(0, std::array{1U});
  return set.Take();
}

// A message without the number gives 0, which H.245 reserves for the control channel, so it cannot
// be mistaken for a channel of sound.
uint32_t NumberOf(const ASN1ValuePtr& message) {
  return ASN1View(message)["forwardLogicalChannelNumber"].GetInteger().value_or(0);
}

class H323AudioTest : public H323CallFixture {
 protected:
  // The status is the role that the phone ends up with, not the peer's.
  void AnswerAs(MasterSlaveStatus status) {
    Reach(CallState::kStartingH245);
    peer->StartUp(status);
    AwaitState(CallState::kOperational);
  }

  /// Session 0 leaves the H.225.0 parameters out.
  void OpenChannel(uint32_t number, std::string_view format, uint32_t session = 1,
                   uint32_t frames = 200) {
    ASN1Builder open(kH245Module, "OpenLogicalChannel");
    open["forwardLogicalChannelNumber"] = number;
    const ASN1Slot parameters = open["forwardLogicalChannelParameters"];
    parameters["dataType"] = CreateAudioDataType(format, frames);
    if (session != 0) {
      parameters["multiplexParameters"]["h2250LogicalChannelParameters"]["sessionID"] = session;
    } else {
      // These parameters belong to another kind of multiplex, so the request is well formed but
      // has no session for the phone to use.
      const ASN1Slot other = parameters["multiplexParameters"]["h222LogicalChannelParameters"];
      other["resourceID"] = 1;
      other["subChannelID"] = 1;
    }
    peer->SendH245("request", "openLogicalChannel", open.Take());
  }

  // True as soon as the phone has asked for its channel, before the peer accepts it. Whether sound
  // flows is told by IsSenderStarted.
  bool HasOpenedChannel() { return engine->HasSender(Call().GetId()); }

  /// The peer calls from `host` to the phone's `address` and is answered, and the H.245 session
  /// starts on the address of the CONNECT, which this gives.
  std::string AnswerFrom(const TestHost& host, const std::string& address) {
    {
      // Only the connecting has to happen on the other host; the open connection is then used from
      // outside the visit.
      const TestHost::Visit visit(host);
      peer->signalling.Connect({ParseDottedQuad(address).value(), kCallSignallingPort});
    }
    peer->Say("slow.01.SETUP");
    peer->ExpectQ931(kQ931Alerting);
    AwaitState(CallState::kIncomingCall);
    EXPECT_TRUE(Call().Accept());
    const ASN1ValuePtr connect = GetUserInformation(*peer->ExpectQ931(kQ931Connect));
    // The H.245 address is taken from the CONNECT itself, because which address the phone names
    // there is what the callers check.
    const IPAddressPort h245 =
        GetTransportAddress(GetMessageBody(connect)["connect"]["h245Address"])
            .value_or(IPAddressPort());
    {
      const TestHost::Visit visit(host);
      peer->control.Connect(h245);
    }
    peer->StartUp(MasterSlaveStatus::kSlave);
    return h245.ToText();
  }

  // The phone's shutdown needs the peer's replies, so the peer plays its part before the end is
  // awaited.
  EndReason FollowHangup() {
    peer->FollowShutdown();
    return AwaitEnd();
  }
};

// The phone's host has a second interface that holds the default route, and the peer reaches only
// the first one. It is told that one's address for H.245 and for both directions of sound.
TEST_F(H323AudioTest, ThePeerIsToldTheAddressItReaches) {
  const TestHost near("192.0.2.1", "192.0.2.2", TestHost::Reach::kOwnNetwork);
  const TestHost far("198.51.100.1", "198.51.100.2", TestHost::Reach::kOwnNetwork);
  // With the default route on the far network, an address picked by that route would be the wrong
  // one for this peer.
  OutputOf({"ip", "route", "add", "default", "via", far.GetAddress()});
  const std::string own = near.GetLocalAddress();
  EXPECT_EQ(AnswerFrom(near, own), own);
  AwaitState(CallState::kOperational);

  OpenChannel(1, kALaw);
  const ASN1ValuePtr ack = peer->ExpectH245("openLogicalChannelAck");
  const ASN1View received =
      ASN1View(ack)["forwardMultiplexAckParameters"]["h2250LogicalChannelAckParameters"];
  const ASN1ValuePtr open = peer->ExpectH245("openLogicalChannel");
  const ASN1View sent = ASN1View(open)["forwardLogicalChannelParameters"]["multiplexParameters"]
                                      ["h2250LogicalChannelParameters"];
  // The phone's own request is checked for its control address only: in H.245 the receiving side
  // names the media address, in its acknowledgement.
  for (const ASN1View address :
       {received["mediaChannel"], received["mediaControlChannel"], sent["mediaControlChannel"]}) {
    EXPECT_EQ(GetH245TransportAddress(address).value_or(IPAddressPort()).ToText(), own);
  }
}

// The phone's host has a second address on the peer's network, which the peer calls. The kernel
// would send to the peer from the first; the sound leaves from the one that the peer was told.
TEST_F(H323AudioTest, SoundLeavesFromTheAddressThatThePeerWasTold) {
  const TestHost near;
  const std::string second = "192.0.2.3";
  near.AddLocalAddress(second);
  // Optional, so that the socket can be created during the visit and still be used after it.
  std::optional<RtpPeer> rtp;
  {
    const TestHost::Visit visit(near);
    // Port 0 lets the system pick a free port, which GetAddress then reports to the phone below.
    rtp.emplace(IPAddressPort{ParseDottedQuad(near.GetAddress()).value(), 0});
  }
  EXPECT_EQ(AnswerFrom(near, second), second);
  peer->Say("slow.11.openLogicalChannel");
  peer->AcceptChannelAt(rtp->GetAddress());
  Await([&] { return rtp->GetPackets().size() >= 3; });
  for (const RtpPeer::Packet& packet : rtp->GetPackets()) {
    EXPECT_EQ(packet.source.ToText(), second);
  }
}

TEST_F(H323AudioTest, TheSlaveFollowsTheMastersFormat) {
  AnswerAs(MasterSlaveStatus::kSlave);
  // As the slave, the phone holds its own channel back until it has seen the master's.
  EXPECT_FALSE(HasOpenedChannel());
  OpenChannel(7, kULaw);
  const ASN1ValuePtr open = peer->ExpectH245("openLogicalChannel");
  EXPECT_EQ(AudioOf(open).GetSelectedName(), kULaw);
  // The peer's channel announces 200 frames; the phone takes over the format but not that figure.
  EXPECT_LT(GetFrameCount(AudioOf(open)), 200);
}

// As the slave the phone prefers the format of the peer's channel, but what a peer sends is not
// what it receives: the format and its frames are bounded by the peer's capabilities too.
TEST_F(H323AudioTest, TheSlaveSendsOnlyWhatThePeerReceives) {
  // The smaller frame count wins: 10 received against 20 sent gives 10, and 30 against 15 gives
  // 15. G.711 has 8 octets to a frame of 1 ms, hence 80 and 120 octets. In the second row the peer
  // sends A-law but receives only u-law, so the phone opens u-law. RTP payload type 8 is A-law and
  // 0 is u-law.
  const struct {
    const char* receives;
    uint32_t receivedFrames;
    const char* sends;
    uint32_t sentFrames;
    const char* opened;
    uint32_t announced;
    uint8_t payloadType;
    size_t octets;
  } kCases[] = {
      {kALaw, 10, kALaw, 20, kALaw, 10, 8, 80},
      {kULaw, 20, kALaw, 20, kULaw, 20, 0, 160},
      {kALaw, 30, kALaw, 15, kALaw, 15, 8, 120},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(testing::Message() << row.receives << " " << row.receivedFrames << ", sends "
                                    << row.sends << " " << row.sentFrames);
    std::optional<RtpPeer> rtp(std::in_place);
    Reach(CallState::kStartingH245);
    peer->StartUp(MasterSlaveStatus::kSlave, CapabilitiesWith(row.receivedFrames, row.receives));
    AwaitState(CallState::kOperational);
    OpenChannel(1, row.sends, 1, row.sentFrames);
    const ASN1ValuePtr open = peer->AcceptChannelAt(rtp->GetAddress());
    EXPECT_EQ(AudioOf(open).GetSelectedName(), row.opened);
    EXPECT_EQ(GetFrameCount(AudioOf(open)), row.announced);
    Await([&] { return rtp->GetPackets().size() >= 3; });
    for (const RtpPeer::Packet& packet : rtp->GetPackets()) {
      EXPECT_EQ(packet.header.payloadType, row.payloadType);
      EXPECT_EQ(packet.payload.size(), row.octets);
    }
    rtp.reset();
    Call().Hangup();
    EXPECT_THAT(FollowHangup(), EndedWith(Reason::kNormal));
  }
}

// A packet holds no more than the request announced, the peer's figure where it is below the
// phone's 20 ms, and in a length that cuts the 60 ms of a captured frame evenly.
TEST_F(H323AudioTest, PacketsHoldNoMoreThanThePeerTakes) {
  // For 19 frames the request announces 19, but 60 ms does not divide evenly by 19. The next
  // length down that fits is 15 ms, four packets to a captured frame, so each holds 15 * 8 = 120
  // octets. For 30 and 60 the phone's own 20 ms is the limit, which gives 160.
  const struct {
    uint32_t frames;
    uint32_t announced;
    size_t octets;
  } kCases[] = {{1, 1, 8},     {10, 10, 80},  {19, 19, 120},
                {20, 20, 160}, {30, 20, 160}, {60, 20, 160}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.frames);
    std::optional<RtpPeer> rtp(std::in_place);
    Reach(CallState::kStartingH245);
    peer->StartUp(MasterSlaveStatus::kMaster, CapabilitiesWith(row.frames));
    EXPECT_EQ(GetFrameCount(AudioOf(peer->AcceptChannelAt(rtp->GetAddress()))), row.announced);
    Await([&] { return rtp->GetPackets().size() >= 3; });
    for (const RtpPeer::Packet& packet : rtp->GetPackets()) {
      EXPECT_EQ(packet.payload.size(), row.octets);
    }
    rtp.reset();
    Call().Hangup();
    EXPECT_THAT(FollowHangup(), EndedWith(Reason::kNormal));
  }
}

// The phone has no multicast: its channel is open, but its sound goes to no group.
TEST_F(H323AudioTest, GroupAndBroadcastMediaAddressesAreRefused) {
  for (const char* group : {"224.0.0.1", "239.1.2.3", "255.255.255.255"}) {
    SCOPED_TRACE(group);
    const uint32_t address = ParseDottedQuad(group).value();
    AnswerAs(MasterSlaveStatus::kMaster);
    // Without this, the success message of an earlier round would end the wait below at once.
    logText.clear();
    peer->AcceptChannelAt({address, 5004}, IPAddressPort{address, 5005});
    Await([&] { return logText.find("open procedure succeeded") != std::string::npos; });
    EXPECT_THAT(logText, HasSubstr("have not supplied media address or it is not"));
    EXPECT_THAT(logText, HasSubstr("have not supplied media control address or it is not"));
    // The refused address must not turn up anywhere in the log, not even as a destination that was
    // set.
    EXPECT_THAT(logText, testing::Not(HasSubstr(group)));
    Call().Hangup();
    EXPECT_THAT(FollowHangup(), EndedWith(Reason::kNormal));
  }
}

TEST_F(H323AudioTest, TheSlaveWaitsOnlySoLong) {
  GetOptions().ForceOLCTimeout = 40;
  AnswerAs(MasterSlaveStatus::kSlave);
  // With the option at 40 the phone still waits 100: there is no channel at 99, and one at 100,
  // although the peer has opened none.
  loop.Advance(99);
  EXPECT_FALSE(HasOpenedChannel());
  loop.Advance(1);
  EXPECT_TRUE(HasOpenedChannel());
}

TEST_F(H323AudioTest, EachFormatIsTriedInThePreferredOrderBeforeTheCallFails) {
  std::vector<CodecInfo*> order = GetCodecList().GetPreferences();
  // Gives the phone an order of its own, u-law before A-law, that differs from the peer's. With
  // equal orders both rounds would look the same, whichever side's preferences were used.
  std::ranges::sort(order, std::greater(), &CodecInfo::capability);
  GetCodecList().SetPreferences(order);
  for (const bool remote : {true, false}) {
    GetOptions().UseRemotePreferences = remote;
    AnswerAs(MasterSlaveStatus::kMaster);
    // Each rejection makes the phone offer the next format; after the second there is none left,
    // and the call ends.
    EXPECT_EQ(AudioOf(peer->RejectChannel()).GetSelectedName(), remote ? kALaw : kULaw);
    EXPECT_EQ(AudioOf(peer->RejectChannel()).GetSelectedName(), remote ? kULaw : kALaw);
    EXPECT_THAT(FollowHangup(), EndedWith(Reason::kMediaFailed));
  }
}

TEST_F(H323AudioTest, WithoutACommonFormatTheOptionsDecide) {
  for (CodecInfo* codec : GetCodecList().GetPreferences()) {
    // The phone now has no format to offer, and this holds for both calls of the test.
    codec->SetEnabled(false);
  }
  Reach(CallState::kStartingH245);
  peer->StartUp(MasterSlaveStatus::kMaster);
  EXPECT_THAT(FollowHangup(), EndedWith(Reason::kMediaFailed, HasSubstr("no common capabilities")));
  EXPECT_THAT(logText, testing::ContainsRegex("WARNING[^\n]* Failed to open outgoing logical "
                                              "channels for audio, error: no common capabilities"));

  // Without the flags the lack of a common format is tolerated: the call goes on without sound and
  // is still up after 60000.
  GetOptions().OLCFlags = 0;
  AnswerAs(MasterSlaveStatus::kMaster);
  loop.Advance(60000);
  EXPECT_EQ(Call().GetState(), CallState::kOperational);
}

TEST_F(H323AudioTest, AHangupDoesNotGoOnToTheNextFormat) {
  AnswerAs(MasterSlaveStatus::kMaster);
  // The phone's first request is still unanswered here. Had the phone gone on to its second format
  // during the shutdown, the log would name u-law.
  Call().Hangup();
  EXPECT_THAT(FollowHangup(), EndedWith(Reason::kNormal));
  EXPECT_THAT(logText, testing::Not(HasSubstr("u-law")));
}

TEST_F(H323AudioTest, ARefusalLeavesOurChannelOfTheSameNumberAlone) {
  AnswerAs(MasterSlaveStatus::kMaster);
  peer->AcceptChannel();
  // The reference keeps the channel object alive, so its state can be compared after the refusals.
  const Ref<LogicalChannel> ours = Call().GetChannelManager().GetChannels(kOutgoingChannel).at(0);
  const struct {
    const char* format;
    uint32_t session;
    const char* cause;
  } kCases[] = {
      {kALaw, 2, "invalidSessionID"}, {kALaw, 0, "unspecified"}, {"g729", 1, "unspecified"}};
  for (const auto& row : kCases) {
    // Each side numbers its own channels, so the peer may use the number of the phone's channel.
    // Refusing such a request must not look up and close the wrong one.
    OpenChannel(ours->GetNumber(), row.format, row.session);
    const ASN1ValuePtr reject = peer->ExpectH245("openLogicalChannelReject");
    EXPECT_EQ(ASN1View(reject)["cause"].GetSelectedName(), row.cause);
  }
  // Once the loop has settled, a leftover frame would mean that a request was answered twice or
  // that the phone began to close its channel.
  loop.Settle();
  EXPECT_FALSE(peer->control.HasFrame());
  EXPECT_EQ(ours->GetState(), LogicalChannelState::kActive);
  EXPECT_FALSE(engine->HasReceiver(Call().GetId()));
}

TEST_F(H323AudioTest, AChannelBothWaysIsRefusedAtOnce) {
  Reach(CallState::kOperational);
  ASN1Builder open(kH245Module, "OpenLogicalChannel");
  open["forwardLogicalChannelNumber"] = 5;
  const ASN1Slot forward = open["forwardLogicalChannelParameters"];
  forward["dataType"] = CreateAudioDataType(kALaw, 20);
  forward["multiplexParameters"]["h2250LogicalChannelParameters"]["sessionID"] = 1;
  // The reverse parameters are what make this a request for a channel both ways.
  open["reverseLogicalChannelParameters"]["dataType"] = CreateAudioDataType(kALaw, 20);
  peer->SendH245("request", "openLogicalChannel", open.Take());
  const ASN1ValuePtr reject = peer->ExpectH245("openLogicalChannelReject");
  EXPECT_EQ(NumberOf(reject), 5);
  EXPECT_EQ(ASN1View(reject)["cause"].GetSelectedName(), "unsuitableReverseParameters");
  // The refusal must leave number 5 free: the same number is accepted for a channel one way.
  OpenChannel(5, kALaw);
  EXPECT_EQ(NumberOf(peer->ExpectH245("openLogicalChannelAck")), 5);
}

TEST_F(H323AudioTest, ThePeerGetsOnlySoManyChannels) {
  constexpr uint32_t kLimit = LogicalChannelManager::kMaxIncomingChannels;
  Reach(CallState::kOperational);
  // One request more than the limit is sent, so only the last, number kLimit + 1, is refused.
  for (uint32_t number = 1; number <= kLimit + 1; ++number) {
    OpenChannel(number, kALaw);
  }
  EXPECT_EQ(NumberOf(peer->ExpectH245("openLogicalChannelReject")), kLimit + 1);
  // Number 1 is already open, so asking for it again replaces a channel and does not add to the
  // count.
  OpenChannel(1, kALaw);
  EXPECT_EQ(NumberOf(peer->ExpectH245("openLogicalChannelAck")), 1);
}

TEST_F(H323AudioTest, ThePeerMayReplaceItsChannelAndHaveOursClosed) {
  Reach(CallState::kOperational);
  OpenAudio();
  peer->Say("v1-calls.03.closeLogicalChannel");
  peer->ExpectH245("closeLogicalChannelAck");
  // The new channel has another number and another format, yet sound must flow both ways again
  // within the same call.
  OpenChannel(8, kULaw);
  EXPECT_EQ(NumberOf(peer->ExpectH245("openLogicalChannelAck")), 8);
  EXPECT_TRUE(HasAudioBothWays(phone.newest));

  const uint32_t ours = Call().GetChannelManager().GetChannels(kOutgoingChannel).at(0)->GetNumber();
  ASN1Builder request(kH245Module, "RequestChannelClose");
  request["forwardLogicalChannelNumber"] = ours;
  // Only the side that opened a channel can close it. The peer therefore asks, and the phone
  // acknowledges the request before it sends its own closeLogicalChannel.
  peer->SendH245("request", "requestChannelClose", request.Take());
  peer->ExpectH245("requestChannelCloseAck");
  EXPECT_EQ(NumberOf(peer->ExpectH245("closeLogicalChannel")), ours);
  // The peer never acknowledges that close, so the channel must go by timeout.
  loop.Advance(3000);
  EXPECT_FALSE(HasOpenedChannel());
  // Release fails for a number that is not taken, which shows that the closed channel has already
  // given its number back.
  EXPECT_FALSE(FindSubsystem(kLogicalChannelNumberDispenserName)->Release(ours));
  EXPECT_EQ(Call().GetState(), CallState::kOperational);
}

TEST_F(H323AudioTest, OurOpenChannelThatThePeerReleasesClosesAtOnce) {
  Reach(CallState::kOperational);
  OpenAudio();
  const uint32_t ours = Call().GetChannelManager().GetChannels(kOutgoingChannel).at(0)->GetNumber();
  ASN1Builder ack(kH245Module, "CloseLogicalChannelAck");
  ack["forwardLogicalChannelNumber"] = ours;
  // The phone never asked to close this channel, so the acknowledgement comes unrequested and
  // still has to release it.
  peer->SendH245("response", "closeLogicalChannelAck", ack.Take());
  Await([&] { return !HasOpenedChannel(); });
  EXPECT_EQ(Call().GetChannelManager().GetChannelCount(kOutgoingChannel), 0);
  EXPECT_EQ(Call().GetState(), CallState::kOperational);
  // The hang-up waits for nothing that the clock would have to end.
  Call().Hangup();
  EXPECT_THAT(FollowHangup(), EndedWith(Reason::kNormal));
}

TEST_F(H323AudioTest, AChannelBeforeTheStartupIsRejectedAndLateCapabilitiesAreTaken) {
  Reach(CallState::kStartingH245);
  peer->ExpectH245("masterSlaveDetermination");
  // The peer has sent neither its capabilities nor its part of the master and slave decision, so
  // the phone cannot accept a channel yet. The messages that follow complete the startup all the
  // same.
  peer->Say("slow.11.openLogicalChannel");
  peer->ExpectH245("openLogicalChannelReject");
  for (const char* name : {"slow.05.terminalCapabilitySet", "slow.08.terminalCapabilitySetAck",
                           "slow.10.masterSlaveDeterminationAck"}) {
    peer->Say(name);
  }
  peer->ExpectH245("masterSlaveDeterminationAck");

  // A set without a table is valid. It is acknowledged under its own sequence number, 2, and takes
  // the place of the capabilities that came before.
  ASN1Builder empty(kH245Module, "TerminalCapabilitySet");
  empty["sequenceNumber"] = 2;
  empty["protocolIdentifier"] = "0.0.8.245.0.2";
  peer->SendH245("request", "terminalCapabilitySet", empty.Take());
  const ASN1ValuePtr answer = peer->ExpectH245("terminalCapabilitySetAck");
  EXPECT_EQ(ASN1View(answer)["sequenceNumber"].GetInteger(), 2);
  EXPECT_FALSE(Call().GetRemoteCapabilities()->GetCapabilityTable());
}

TEST_F(H323AudioTest, ThePeerMayEndTheSessionDuringTheStartup) {
  Reach(CallState::kStartingH245);
  peer->Say("slow.19.endSessionCommand");
  peer->ExpectH245("endSessionCommand");
  peer->ExpectQ931(kQ931ReleaseComplete);
  // The peer ended the session in an orderly way, but before the startup was done, so the end does
  // not count as a normal one.
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kStartupFailed));
}

TEST_F(H323AudioTest, AChannelOpenedDuringALongRingIsFoundAtConnect) {
  GetOptions().ForceOLCTimeout = 0;
  Reach(CallState::kAwaitingConnect);
  loop.Advance(60000);
  peer->Say("slow.11.openLogicalChannel");
  peer->ExpectH245("openLogicalChannelAck");
  // The peer's channel is accepted while the phone rings, but the phone opens its own only after
  // the CONNECT.
  EXPECT_FALSE(HasOpenedChannel());
  peer->Say("fast.02.CONNECT");
  peer->AcceptChannel();
  Await([&] { return HasAudioBothWays(phone.newest); });
  // This goes far beyond the watchdog's 10000. The call survives only if the channel that was
  // opened before the CONNECT is counted.
  loop.Advance(60000);
  EXPECT_TRUE(HasAudioBothWays(phone.newest));
}

TEST_F(H323AudioTest, TheWatchdogEndsACallThatOnlySends) {
  AnswerAs(MasterSlaveStatus::kMaster);
  peer->AcceptChannel();
  Await([&] { return engine->IsSenderStarted(Call().GetId()); });
  // The phone's own sound is running, but the peer has opened no channel. The watchdog fires at
  // 10000, so the call is still up one tick earlier.
  loop.Advance(9999);
  EXPECT_EQ(Call().GetState(), CallState::kOperational);
  loop.Advance(1);
  EXPECT_THAT(FollowHangup(), EndedWith(Reason::kMediaFailed));
}

// A peer that hangs up closes its channel first; the watchdog must not take that for none.
TEST_F(H323AudioTest, TheWatchdogSparesAChannelThatThePeerIsClosing) {
  Reach(CallState::kOperational);
  OpenAudio();
  loop.Advance(9999);
  // The channel closes one tick before the watchdog looks, so at 10000 the peer has none open, as
  // in the test above, but it has had one.
  peer->Say("v1-calls.03.closeLogicalChannel");
  peer->ExpectH245("closeLogicalChannelAck");
  loop.Advance(1);
  EXPECT_EQ(Call().GetState(), CallState::kOperational);
  peer->Say("slow.20.RELEASE_COMPLETE");
  EXPECT_THAT(FollowHangup(), EndedWith(Reason::kNormal, HasSubstr("Other party hangs up")));
}

TEST_F(H323AudioTest, ACallSwitchedOffBeforeItsChannelsOpenStaysSilent) {
  Reach(CallState::kOperational);
  // Switched off before either channel exists, so the setting has to be remembered until they
  // open.
  Call().SetActive(false);
  peer->Say("slow.11.openLogicalChannel");
  peer->AcceptChannel();
  // The channels are still negotiated; only the sound is held back. The log is awaited because the
  // engine shows no start that could be waited for.
  Await([&] { return logText.find("open procedure succeeded") != std::string::npos; });
  EXPECT_FALSE(engine->IsSenderStarted(Call().GetId()));
  EXPECT_FALSE(engine->IsReceiverStarted(Call().GetId()));
  // Switching the call on starts sound both ways over the channels already open, with no new
  // exchange with the peer.
  Call().SetActive(true);
  EXPECT_TRUE(HasAudioBothWays(phone.newest));
}

}  // namespace
}  // namespace velafon::test
