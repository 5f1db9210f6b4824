/*
 * Plays a gatekeeper that records the messages it receives and answers them with recorded messages
 * patched to fit the request. Datagrams come in through the UDP transport below it or through an
 * optional second socket, and both paths meet in OnReceived, which decodes, stores and then
 * answers. A registration fills the alias routes and the endpoint identifier, which later
 * admissions and the gatekeeper's own requests draw on. SendIRQ and Unregister therefore need an
 * earlier registration request, whose sender is their destination.
 */
#include "tests/h323/ras/support/scripted_gatekeeper.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <utility>

#include <gtest/gtest.h>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "core/socket_base.h"
#include "h323/alias_address.h"
#include "h323/transport_address.h"
#include "platform/socket.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/support/test_host.h"
#include "tests/support/wait.h"

namespace velafon::test {
namespace {

using enum RASMessageType;

struct Recordings {
  RASMessageType request;
  std::string_view confirm;
  std::string_view reject;
};

// Answer looks a request up by its type. A type without a row, such as a GRQ, is recorded but gets
// no reply.
constexpr Recordings kAnswers[] = {
    {kRegistrationRequest, "gk-direct.04.registrationConfirm", "gk-reject.01.registrationReject"},
    {kUnregistrationRequest, "gk-direct.11.unregistrationConfirm",
     "v1-gk-direct.02.unregistrationReject"},
    {kAdmissionRequest, "gk-direct.06.admissionConfirm", "gk-reject.02.admissionReject"},
    {kBandwidthRequest, "v1-gk-direct.01.bandwidthConfirm", "v1-gk-direct.04.bandwidthReject"},
    {kDisengageRequest, "gk-direct.09.disengageConfirm", "v1-gk-direct.03.disengageReject"},
};

ASN1ValuePtr Decode(ByteView octets) {
  return DecodePer(kH225Module, "RasMessage", octets);
}

// PER writes a number from 1 to 65535 as two aligned octets that count from 0.
Bytes WithSeqNumAt(size_t offset, Bytes octets, uint32_t seqNum) {
  octets.at(offset) = static_cast<uint8_t>((seqNum - 1) >> 8);
  octets.at(offset + 1) = static_cast<uint8_t>(seqNum - 1);
  return octets;
}

}  // namespace

// Decodes the message, replaces the named component of the selected alternative and encodes the
// whole again, so lengths and presence bits follow the change. An empty value removes the
// component. The result must still be encodable, since value() is taken without a check.
Bytes WithRASComponent(ByteView message, std::string_view name, ASN1View value) {
  const ASN1ValuePtr decoded = Decode(message);
  ASN1Slot component = ASN1Slot(decoded.get())[ASN1View(decoded).GetSelectedName()][name];
  if (value) {
    component = value;
  } else {
    component.Remove();
  }
  return EncodePer(decoded).value();
}

// A second UDP endpoint of the same gatekeeper with a socket of its own. It keeps a reference to
// the owner, which holds it in turn and so must outlive it.
class ScriptedGatekeeper::SecondAddress : public CSocketBaseCE {
 public:
  SecondAddress(ScriptedGatekeeper& owner, uint32_t address)
      : CSocketBaseCE(Kind::kData), owner_(owner) {
    Socket socket;
    EXPECT_EQ(socket.Open(SocketType::kDatagram), 0);
    // Port 0 lets the system pick a free port; GetSockName tells which one it was.
    EXPECT_EQ(socket.Bind(IPAddressPortToSockaddr({address, 0})), 0);
    EXPECT_TRUE(Attach(std::move(socket)));
    Watch({.read = true});
  }

  void Send(ByteView octets, IPAddressPort destination) {
    EXPECT_EQ(GetSocket().SendTo(octets, IPAddressPortToSockaddr(destination)).error, 0);
  }

 private:
  void OnReceive() override {
    Bytes buffer(kMaxDatagramSize);
    sockaddr_in sender{};
    // Reads until the socket reports an error, which includes having nothing left, so one
    // notification can deliver several datagrams. The buffer is reused, hence the copy of just the
    // received octets.
    for (TransferResult result; (result = GetSocket().ReceiveFrom(buffer, sender)).error == 0;) {
      // The receiver is this socket's own address, by which Reply later knows to answer from here.
      owner_.OnReceived(Bytes(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(result.size)),
                        SockaddrToIPAddressPort(sender), GetSockName());
    }
  }

  static constexpr size_t kMaxDatagramSize = 65535;
  ScriptedGatekeeper& owner_;
};

Bytes RecordedRASMessage(std::string_view name, uint32_t seqNum) {
  // The bits before the number fill one octet or two.
  constexpr uint32_t kProbe = 0x42;
  const Bytes& octets = Recorded(name).octets;
  // Finds the place by trial: the probe is written at octet 1 as 0x00 0x41, and if the decoder
  // reads 0x42 back, the number starts there. Otherwise it starts at octet 2. The trial changes a
  // copy, so the real number goes into untouched octets.
  const size_t offset = GetRASSeqNum(Decode(WithSeqNumAt(1, octets, kProbe))) == kProbe ? 1 : 2;
  return WithSeqNumAt(offset, octets, seqNum);
}

ScriptedGatekeeper::ScriptedGatekeeper(const TestHost* host) : Protocol("Scripted gatekeeper") {
  address_.Parse(host ? host->GetAddress() : "127.0.0.1", kGatekeeperRASPort);
  // Declared outside the if so that the visit to the host lasts until the constructor returns and
  // the transport opens its socket during it.
  std::optional<TestHost::Visit> visit;
  if (host) {
    visit.emplace(*host);
  }
  transport_ = std::make_unique<ProtocolUDP>(kGatekeeperRASPort, "Gatekeeper UDP", false);
  EXPECT_TRUE(transport_->HasSocket()) << "the host has a gatekeeper already";
  Stack(*this, *transport_);
}

// Defined here because SecondAddress is complete only in this file, and its owning pointer needs
// the full type to delete it.
ScriptedGatekeeper::~ScriptedGatekeeper() = default;

// Zero stands for the address after the gatekeeper's own. Once the second address exists, further
// calls change nothing, even with another address.
void ScriptedGatekeeper::AskFromSecondAddress(uint32_t address) {
  if (!secondAddress_) {
    secondAddress_ =
        std::make_unique<SecondAddress>(*this, address != 0 ? address : address_.address + 1);
  }
}

IPAddressPort ScriptedGatekeeper::GetSecondAddress() const {
  return secondAddress_ ? secondAddress_->GetSockName() : IPAddressPort{};
}

size_t ScriptedGatekeeper::Count(RASMessageType type) const {
  return std::ranges::count_if(
      received_, [type](const Received& one) { return GetRASMessageType(one.message) == type; });
}

// Searches from the back, so repeated requests give the newest. With no match there is nothing to
// refer to, so the program stops with a message; a test that is unsure must use WaitFor or Count
// first.
const ScriptedGatekeeper::Received& ScriptedGatekeeper::Last(RASMessageType type) const {
  const auto found = std::find_if(received_.rbegin(), received_.rend(), [type](const auto& one) {
    return GetRASMessageType(one.message) == type;
  });
  if (found == received_.rend()) {
    std::cerr << "The gatekeeper has had no message of type " << Code(type).value << '\n';
    std::abort();
  }
  return *found;
}

std::vector<Bytes> ScriptedGatekeeper::GetReceivedOctets() const {
  std::vector<Bytes> all(received_.size());
  std::ranges::transform(received_, all.begin(), &Received::octets);
  return all;
}

// Succeeds with at least this many messages of the type, so extra ones do not make it fail.
bool ScriptedGatekeeper::WaitFor(RASMessageType type, size_t count) const {
  return WaitUntil([&] { return Count(type) >= count; });
}

void ScriptedGatekeeper::OnQueueChanged(EventQueue& queue) {
  const EventPtr event = queue.Pop();
  const auto& datagram = event->As<BinDataEvent>();
  OnReceived(datagram.data, datagram.peer, address_);
}

void ScriptedGatekeeper::OnReceived(Bytes octets, IPAddressPort sender, IPAddressPort receiver) {
  // Must come before the octets are moved into the record below.
  ASN1ValuePtr message = Decode(octets);
  received_.push_back({std::move(octets), sender, receiver, std::move(message)});
  // The message is stored before the reaction is looked up, so requests met with silence are
  // counted too.
  Answer(received_.back(), reactions_[GetRASMessageType(received_.back().message)]);
}

// Picks the reply in a fixed order: silence or an unlisted type, then the forgotten caller, then
// rejection, and otherwise a confirm. Each reply carries the request's sequence number, by which
// the client matches it.
void ScriptedGatekeeper::Answer(const Received& request, Reaction reaction) {
  const RASMessageType type = GetRASMessageType(request.message);
  const auto* answers = std::ranges::find(kAnswers, type, &Recordings::request);
  if (reaction == Reaction::kSilence || answers == std::end(kAnswers)) {
    return;
  }
  const ASN1View body = request.GetBody();
  const uint32_t seqNum = GetRASSeqNum(request.message).value();
  // An ARQ for an incoming call has answerCall set. It needs no destination and gets the recorded
  // confirm without a new address.
  const bool placesCall = type == kAdmissionRequest && !body["answerCall"].IsTrue();
  const std::optional<IPAddressPort> destination = FindDestination(body);
  // Comes before the general rejection because it needs its own reason. For other request types
  // this reaction falls through to a confirm, so the client can register again.
  if (reaction == Reaction::kForgetCaller && type == kAdmissionRequest) {
    ASN1Builder reason(kH225Module, "AdmissionRejectReason");
    reason.Select("callerNotRegistered");
    const ASN1ValuePtr value = reason.Take();
    Reply(request, WithRASComponent(RecordedRASMessage(answers->reject, seqNum), "rejectReason",
                                    ASN1View(value)));
    return;
  }
  // A call to an alias without a route and without an address in the request is rejected even when
  // the reaction is to confirm.
  if (reaction == Reaction::kReject || (placesCall && !destination)) {
    Reply(request, RecordedRASMessage(answers->reject, seqNum));
    return;
  }
  const bool routed = reaction == Reaction::kConfirmRouted && type == kAdmissionRequest;
  Bytes confirm =
      RecordedRASMessage(routed ? "gk-routed.01.admissionConfirm" : answers->confirm, seqNum);
  if (placesCall) {
    confirm =
        WithRASComponent(confirm, "destCallSignalAddress", CreateTransportAddress(*destination));
  } else if (type == kRegistrationRequest) {
    confirm = ConfirmRegistration(body, std::move(confirm));
  } else if (type == kUnregistrationRequest) {
    // The aliases named in the request lose their routes, so later calls to them find no
    // destination by alias.
    for (const std::string& alias : GetAliasStrings(body["endpointAlias"]).strings) {
      routes_.erase(alias);
    }
  }
  Reply(request, std::move(confirm));
}

// Routes each requested alias to the first signalling address of the request, so a registered
// endpoint can be called at once. Without an address list no route is made, but the confirm is
// still returned.
Bytes ScriptedGatekeeper::ConfirmRegistration(ASN1View request, Bytes confirm) {
  const std::vector<std::string> aliases = GetAliasStrings(request["terminalAlias"]).strings;
  if (const auto addresses = GetTransportAddressList(request["callSignalAddress"])) {
    for (const std::string& alias : aliases) {
      Route(alias, addresses->at(0));
    }
  }
  const ASN1ValuePtr recorded = Decode(confirm);
  // Cloned because the decoded message ends with this function, while the identifier is needed for
  // later requests.
  endpointIdentifier_ = ASN1View(recorded).GetSelected()["endpointIdentifier"].Clone();
  // When the recording already lists the same aliases, its octets go out unchanged apart from the
  // sequence number. Otherwise the list is replaced, so that the endpoint is confirmed under the
  // names it asked for.
  if (aliases == GetAliasStrings(ASN1View(recorded).GetSelected()["terminalAlias"]).strings) {
    return confirm;
  }
  return WithRASComponent(confirm, "terminalAlias", request["terminalAlias"]);
}

// The first alias with a route wins, in the order of the request; the address given in the request
// counts only when no alias is known. With neither, the result is empty.
std::optional<IPAddressPort> ScriptedGatekeeper::FindDestination(ASN1View admissionRequest) const {
  for (const std::string& alias : GetAliasStrings(admissionRequest["destinationInfo"]).strings) {
    if (Knows(alias)) {
      return routes_.at(alias);
    }
  }
  return GetTransportAddress(admissionRequest["destCallSignalAddress"]);
}

void ScriptedGatekeeper::SendIRQ(uint32_t seqNum) {
  SendRequest(RecordedRASMessage("gk-poll.01.infoRequest", seqNum),
              Last(kRegistrationRequest).sender);
}

void ScriptedGatekeeper::Unregister(uint32_t seqNum) {
  SendRequest(NamingTheEndpoint(RecordedRASMessage("gk-drop.02.unregistrationRequest", seqNum)),
              Last(kRegistrationRequest).sender);
}

// Takes the call reference and conference identifier from the recorded ARQ, so the DRQ names the
// call that this endpoint asked for, and goes to the address it asked from.
void ScriptedGatekeeper::DropCall(const Received& admission, uint32_t seqNum) {
  const ASN1View body = admission.GetBody();
  DropCall(admission.sender, body["callReferenceValue"].GetInteger().value(), body["conferenceID"],
           seqNum);
}

void ScriptedGatekeeper::DropCall(IPAddressPort endpoint, uint32_t callReference,
                                  ASN1View conferenceID, uint32_t seqNum) {
  ASN1Builder reference(kH225Module, "CallReferenceValue");
  reference = callReference;
  const ASN1ValuePtr value = reference.Take();
  const Bytes request = WithRASComponent(RecordedRASMessage("gk-drop.01.disengageRequest", seqNum),
                                         "callReferenceValue", ASN1View(value));
  // The recording belongs to another call, so three components are replaced in turn: call
  // reference, conference and endpoint identifier.
  SendRequest(NamingTheEndpoint(WithRASComponent(request, "conferenceID", conferenceID)), endpoint);
}

void ScriptedGatekeeper::Send(Bytes octets, IPAddressPort destination) {
  SendDown(std::make_unique<BinDataEvent>(std::move(octets), destination));
}

void ScriptedGatekeeper::SendFromSecondAddress(ByteView octets, IPAddressPort destination) {
  AskFromSecondAddress();
  secondAddress_->Send(octets, destination);
}

// Answers from the address that the request was sent to. This keeps replies on the main transport
// even after a second address has been opened.
void ScriptedGatekeeper::Reply(const Received& request, Bytes octets) {
  if (secondAddress_ && request.receiver == GetSecondAddress()) {
    SendFromSecondAddress(octets, request.sender);
  } else {
    Send(std::move(octets), request.sender);
  }
}

// Before the first confirmed registration there is no identifier to insert, and the recorded one
// stays.
Bytes ScriptedGatekeeper::NamingTheEndpoint(Bytes request) const {
  if (!endpointIdentifier_) {
    return request;
  }
  return WithRASComponent(request, "endpointIdentifier", ASN1View(endpointIdentifier_));
}

// Once a second address exists, the gatekeeper's own requests leave from there. Send does not
// follow this rule and keeps using the main transport.
void ScriptedGatekeeper::SendRequest(Bytes octets, IPAddressPort destination) {
  if (secondAddress_) {
    SendFromSecondAddress(octets, destination);
  } else {
    Send(std::move(octets), destination);
  }
}

}  // namespace velafon::test
