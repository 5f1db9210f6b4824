/*
 * Plays the far end of an H.323 call for the tests, over one TCP link for Q.931 signalling and one
 * for H.245 control. Bytes read from a socket collect in input_, whole TPKT frames move from there
 * to frames_, and the Expect methods decode them until the wanted message turns up. ExpectQ931
 * also learns the call reference, which later Q.931 messages carry, so a test that answers the
 * phone must first wait for one of its messages. Replies are mostly recorded octets with a
 * reference or channel number patched in, and the rest are built and encoded here.
 */
#include "tests/h323/call/scripted_peer.h"

#include <sys/socket.h>

#include <utility>

#include <gtest/gtest.h>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/codec/tpkt.h"
#include "asn1/coding.h"
#include "h323/h245/message.h"
#include "h323/q931/elements.h"
#include "h323/q931/message_type.h"
#include "h323/transport_address.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/support/kernel_buffers.h"
#include "tests/support/wait.h"

namespace velafon::test {
namespace {

/// A Q.931 message's call reference and an H.245 channel message's number both lie here.
void PatchWord(Bytes& message, uint32_t value) {
  // The high octet goes first and bits above the sixteenth are dropped: 0x8005 is written as 80
  // 05. The message must have at least four octets.
  message[2] = static_cast<uint8_t>(value >> 8);
  message[3] = static_cast<uint8_t>(value);
}

// The fallback of 1 lets a test go on after a failed wait, and still gives 0 where callers
// subtract one.
uint32_t ChannelNumberOf(ASN1View request) {
  return request["forwardLogicalChannelNumber"].GetInteger().value_or(1);
}

}  // namespace

uint32_t TpktLink::Listen(IPAddressPort address, int receiveBuffer) {
  listener_.Open(SocketType::kStream);
  // The connection takes it over; it decides the window from the start.
  if (receiveBuffer != 0) {
    EXPECT_EQ(setsockopt(listener_.GetDescriptor(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer,
                         sizeof(receiveBuffer)),
              0);
  }
  EXPECT_EQ(listener_.Bind(IPAddressPortToSockaddr(address)), 0);
  listener_.Listen(1);
  // Read back from the bound socket, so an address with port 0 yields the port that the kernel
  // chose.
  return SockaddrToIPAddressPort(listener_.GetLocalName()).port;
}

void TpktLink::Connect(IPAddressPort address, IPAddressPort local) {
  connection_.Open(SocketType::kStream);
  if (local.address != 0) {
    // The default local address is 0, which skips the bind and leaves the source address to the
    // kernel.
    EXPECT_EQ(connection_.Bind(IPAddressPortToSockaddr(local)), 0);
  }
  connection_.Connect(IPAddressPortToSockaddr(address));
}

void TpktLink::Send(ByteView payload) {
  SendRaw(*MakeTpktFrame(payload));
}

void TpktLink::SendTogether(const std::vector<Bytes>& payloads) {
  Bytes octets;
  for (const Bytes& payload : payloads) {
    const Bytes frame = *MakeTpktFrame(payload);
    octets.insert(octets.end(), frame.begin(), frame.end());
  }
  SendRaw(octets);
}

void TpktLink::SendRaw(ByteView octets) {
  // Poll runs on each pass because it accepts the phone's connection and drains its answers;
  // without it a listening link could never begin to send. A partial send moves the view on: if 60
  // of 100 octets go, the next pass offers the other 40. Until the connection is open nothing is
  // taken.
  ASSERT_TRUE(WaitUntil([&] {
    Poll();
    octets = octets.subspan(connection_.IsOpen() ? connection_.Send(octets).size : 0);
    return octets.empty();
  }));
}

bool TpktLink::SendWithoutReading(ByteView& octets) {
  // One attempt without Poll, so the phone's answers stay unread in the kernel's buffers. The
  // connection must already be accepted, since that happens in ReadInput.
  const TransferResult result = connection_.Send(octets);
  octets = octets.subspan(result.size);
  return result.error == 0 || result.WouldBlock();
}

std::optional<Bytes> TpktLink::Receive() {
  // HasFrame comes first because its Poll is what updates ended_. Frames that arrived before the
  // end are still handed out, and nothing is returned until the queue is empty.
  EXPECT_TRUE(WaitUntil([&] { return HasFrame() || ended_; }));
  if (frames_.empty()) {
    return std::nullopt;
  }
  Bytes frame = std::move(frames_.front());
  frames_.pop_front();
  return frame;
}

bool TpktLink::HasFrame() {
  Poll();
  return !frames_.empty();
}

void TpktLink::NarrowReceiveWindow() {
  // Qualified, because the member of the same name would otherwise hide the free function.
  test::NarrowReceiveWindow(connection_);
}

size_t TpktLink::DiscardFrames() {
  // Counts the queued frames, then those still in the socket or in input_: 3 queued and 2 just
  // arrived give 5. An incomplete frame stays in input_, so the stream keeps its frame boundaries.
  size_t count = std::exchange(frames_, {}).size();
  ReadInput();
  TakeFrames([&count](auto /*begin*/, auto /*end*/) { ++count; });
  return count;
}

void TpktLink::Poll() {
  ReadInput();
  TakeFrames([this](auto begin, auto end) { frames_.emplace_back(begin, end); });
}

void TpktLink::ReadInput() {
  // One connection is enough, so the listener closes after the first and later attempts find
  // nobody listening.
  if (listener_.IsOpen() && listener_.Accept(connection_) == 0) {
    listener_.Close();
  }
  std::array<uint8_t, 65536> buffer{};
  while (connection_.IsOpen() && !ended_) {
    const TransferResult result = connection_.Receive(buffer);
    if (result.WouldBlock()) {
      break;
    }
    // A result of no octets that is not a would-block ends the link. The flag then stops further
    // reads, while frames already taken in remain available.
    ended_ = result.size == 0;
    input_.insert(input_.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(result.size));
  }
}

template <typename Take>
void TpktLink::TakeFrames(Take take) {
  // Erased once, since a flood of answers brings megabytes at a time.
  auto frame = input_.begin();
  while (input_.end() - frame >= std::ptrdiff_t{kTpktHeaderSize}) {
    // The length is big-endian and counts the header too: 03 00 00 07 means 7 octets in all, 3 of
    // them payload.
    const std::ptrdiff_t length = frame[2] << 8 | frame[3];
    // An incomplete frame waits in input_ for more octets. A length below the header size must
    // stop the loop, since a length of 0 would never move it forward.
    if (length < std::ptrdiff_t{kTpktHeaderSize} || input_.end() - frame < length) {
      break;
    }
    take(frame + kTpktHeaderSize, frame + length);
    frame += length;
  }
  input_.erase(input_.begin(), frame);
}

void ScriptedPeer::Say(std::string_view name) {
  if (Recorded(name).layer == H323Layer::kH245) {
    control.Send(Recorded(name).octets);
  } else {
    signalling.Send(InThisCall(name));
  }
}

Bytes ScriptedPeer::InThisCall(std::string_view name) const {
  Bytes message = Recorded(name).octets;
  // Before ExpectQ931 has seen a message the recorded reference stands, as when the peer itself
  // opens the call with a SETUP.
  if (callReference_) {
    PatchWord(message, *callReference_);
  }
  return message;
}

void ScriptedPeer::SendH245(std::string_view kind, std::string_view name, ASN1ValuePtr body) {
  control.Send(EncodePer(CreateH245Message(kind, name, std::move(body))).value());
}

void ScriptedPeer::OfferEarlyH245(uint8_t messageType, IPAddressPort address) {
  const bool alerting = messageType == kQ931Alerting;
  ASN1Builder body(kH225Module, alerting ? "Alerting-UUIE" : "CallProceeding-UUIE");
  body["protocolIdentifier"] = "0.0.8.2250.0.1";
  body["destinationInfo"]["mc"] = false;
  body["destinationInfo"]["undefinedNode"] = false;
  body["h245Address"] = CreateTransportAddress(address);
  // The reference must be known by now: value() throws if ExpectQ931 has not run.
  Q931Message message(messageType, callReference_.value());
  message.AddElement(CreateUserUserElement(
      CreateH323UserInformation(alerting ? "alerting" : "callProceeding", body.Take())));
  signalling.Send(message.Encode());
}

Q931MessagePtr ScriptedPeer::ExpectQ931(uint8_t type) {
  while (const std::optional<Bytes> frame = signalling.Receive()) {
    Q931MessagePtr message = Q931Message::Decode(*frame);
    // The flag bit tells which side chose the reference, so it is flipped for replies: 0x0005 from
    // the phone becomes 0x8005 in the peer's messages. Messages that are passed over set it as
    // well.
    callReference_ = message->GetCallReference() ^ kCallReferenceFlag;
    if (message->GetMessageType() == type) {
      return message;
    }
  }
  ADD_FAILURE() << "the phone sent no " << MessageTypeName(type);
  return std::make_unique<Q931Message>(type, 0);
}

std::pair<std::string, ASN1ValuePtr> ScriptedPeer::ReceiveH245() {
  const std::optional<Bytes> frame = control.Receive();
  const ASN1ValuePtr message =
      frame ? DecodePer(kH245Module, "MultimediaSystemControlMessage", *frame) : nullptr;
  const ASN1View kind = ASN1View(message).GetSelected();
  // The outer choice is the kind, such as request or response, and the inner one names the
  // message. The body is cloned because the views point into the decoded message, which dies on
  // return.
  return {std::string(kind.GetSelectedName()), kind.GetSelected().Clone()};
}

ASN1ValuePtr ScriptedPeer::ExpectH245(std::string_view name) {
  while (true) {
    auto [received, body] = ReceiveH245();
    // An empty name means that nothing more will come, so it must end the loop too; the comparison
    // then fails the test. A structured binding is not moved implicitly, hence the std::move
    // below.
    if (received == name || received.empty()) {
      EXPECT_EQ(received, name);
      return std::move(body);
    }
  }
}

void ScriptedPeer::StartUp(MasterSlaveStatus phoneStatus, ASN1ValuePtr capabilities) {
  ExpectH245("masterSlaveDetermination");
  // The three go out together, without waiting for the phone's own capability set. The last one
  // depends on the role wanted for the phone, and the phone's acknowledgement below shows that it
  // has taken the role.
  control.SendTogether(
      {capabilities ? EncodePer(CreateH245Message("request", "terminalCapabilitySet",
                                                  std::move(capabilities)))
                          .value()
                    : Recorded("slow.05.terminalCapabilitySet").octets,
       Recorded("slow.08.terminalCapabilitySetAck").octets,
       Recorded(phoneStatus == MasterSlaveStatus::kMaster ? "slow.09.masterSlaveDeterminationAck"
                                                          : "slow.10.masterSlaveDeterminationAck")
           .octets});
  ExpectH245("masterSlaveDeterminationAck");
}

void ScriptedPeer::AcceptChannel(std::string_view acknowledgement) {
  Bytes message = Recorded(acknowledgement).octets;
  // Channel numbers start at 1 and PER stores the distance from that lower bound: channel 1 is
  // written as 00 00 and channel 257 as 01 00. AcceptChannelAt passes the number itself, since
  // there the encoder subtracts.
  PatchWord(message, ChannelNumberOf(ExpectH245("openLogicalChannel")) - 1);
  control.Send(message);
}

ASN1ValuePtr ScriptedPeer::AcceptChannelAt(IPAddressPort media,
                                           std::optional<IPAddressPort> mediaControl) {
  ASN1ValuePtr request = ExpectH245("openLogicalChannel");
  ASN1Builder ack(kH245Module, "OpenLogicalChannelAck");
  ack["forwardLogicalChannelNumber"] = ChannelNumberOf(request);
  const ASN1Slot answer = ack["forwardMultiplexAckParameters"]["h2250LogicalChannelAckParameters"];
  answer["sessionID"] = 1;
  answer["mediaChannel"] = CreateH245TransportAddress(media);
  if (mediaControl) {
    answer["mediaControlChannel"] = CreateH245TransportAddress(*mediaControl);
  }
  SendH245("response", "openLogicalChannelAck", ack.Take());
  return request;
}

ASN1ValuePtr ScriptedPeer::RejectChannel() {
  ASN1ValuePtr request = ExpectH245("openLogicalChannel");
  SendH245("response", "openLogicalChannelReject",
           CreateOpenLogicalChannelReject(ChannelNumberOf(request), "dataTypeNotAvailable"));
  return request;
}

void ScriptedPeer::SendForChannel(std::string_view name, ASN1View request) {
  Bytes message = Recorded(name).octets;
  PatchWord(message, ChannelNumberOf(request) - 1);
  control.Send(message);
}

void ScriptedPeer::FollowShutdown() {
  while (true) {
    const auto [name, body] = ReceiveH245();
    if (name == "closeLogicalChannel") {
      SendForChannel("v1-calls.06.closeLogicalChannelAck", body);
    } else if (name == "requestChannelClose") {
      // The phone is asking the peer to close a channel, so the peer acknowledges first and then
      // sends the close itself. Other messages, such as the phone's acknowledgements, are passed
      // over until the session ends.
      SendForChannel("v1-calls.02.requestChannelCloseAck", body);
      SendForChannel("v1-calls.03.closeLogicalChannel", body);
    } else if (name == "endSessionCommand" || name.empty()) {
      ASSERT_FALSE(name.empty()) << "the phone sent no endSessionCommand";
      Say("slow.19.endSessionCommand");
      return;
    }
  }
}

}  // namespace velafon::test
