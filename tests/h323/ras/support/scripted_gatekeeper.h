#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/protocol_udp.h"
#include "h323/ras/ras_message_event.h"
#include "platform/bytes.h"

namespace velafon::test {

class TestHost;

/// The octets of a recorded RAS message with another sequence number.
Bytes RecordedRASMessage(std::string_view name, uint32_t seqNum);
/// The same message with a component of its body replaced; an absent value takes it out.
Bytes WithRASComponent(ByteView message, std::string_view name, ASN1View value);

/// A gatekeeper on the test's message loop that answers with recorded messages. Unless told
/// otherwise it confirms every request, and admits a call if it knows where the call should go.
/// Its own requests name the endpoint identifier that its last registration confirm gave. Its host
/// may have a second address, from which it then sends them, as a gatekeeper does whose host faces
/// the endpoint with another address than the one the endpoint registered with.
/// The ASN.1 modules must be loaded.
class ScriptedGatekeeper : private Protocol {
 public:
  /// kForgetCaller rejects an admission as from a gatekeeper that has restarted without a word;
  /// kConfirmRouted confirms it with the call model of a gatekeeper that routes the signalling.
  enum class Reaction { kConfirm, kReject, kSilence, kForgetCaller, kConfirmRouted };

  struct Received {
    ASN1View GetBody() const { return ASN1View(message).GetSelected(); }

    Bytes octets;
    IPAddressPort sender;
    /// GetAddress() or GetSecondAddress().
    IPAddressPort receiver;
    /// Null if the octets could not be decoded.
    ASN1ValuePtr message;
  };

  /// Listens on all addresses of `host`; by default on those of the test's own.
  explicit ScriptedGatekeeper(const TestHost* host = nullptr);
  ~ScriptedGatekeeper() override;

  /// Where the test's own host reaches it.
  IPAddressPort GetAddress() const { return address_; }
  /// Gives the host a second address, with a port of its own: by default the one after
  /// GetAddress(), else one that the test's own host has. From now on the gatekeeper's own requests
  /// leave from there, and what comes in there is received as well.
  void AskFromSecondAddress(uint32_t address = 0);
  /// All zero until then.
  IPAddressPort GetSecondAddress() const;

  void SetReaction(RASMessageType request, Reaction reaction) { reactions_[request] = reaction; }
  /// Sends calls for an alias string ("H:bob", "E:1002") there. Registrations add their own routes.
  void Route(std::string alias, IPAddressPort address) { routes_[std::move(alias)] = address; }
  bool Knows(const std::string& alias) const { return routes_.contains(alias); }

  /// Everything so far, the oldest first.
  const std::deque<Received>& GetReceived() const { return received_; }
  size_t Count(RASMessageType type) const;
  /// Ends the program if there is none.
  const Received& Last(RASMessageType type) const;
  /// For JudgeWithTshark.
  std::vector<Bytes> GetReceivedOctets() const;
  /// Runs the message loop until `count` messages of that type have come in all.
  [[nodiscard]] bool WaitFor(RASMessageType type, size_t count = 1) const;

  /// Answers a request that was met with silence.
  void Answer(const Received& request, Reaction reaction = Reaction::kConfirm);
  /// An InfoRequest to the endpoint that last asked to register.
  void SendIRQ(uint32_t seqNum = 1);
  /// The recorded UnregistrationRequest of a gatekeeper that shuts down, to the same endpoint.
  void Unregister(uint32_t seqNum = 2);
  /// The recorded DisengageRequest (forcedDrop) for the call of that AdmissionRequest, to its
  /// sender.
  void DropCall(const Received& admission, uint32_t seqNum = 1);
  /// The same for the call that the reference and the conference name, to the endpoint there.
  void DropCall(IPAddressPort endpoint, uint32_t callReference, ASN1View conferenceID,
                uint32_t seqNum);
  void Send(Bytes octets, IPAddressPort destination);
  void SendFromSecondAddress(ByteView octets, IPAddressPort destination);

 private:
  class SecondAddress;

  void OnQueueChanged(EventQueue& queue) override;
  void OnReceived(Bytes octets, IPAddressPort sender, IPAddressPort receiver);
  void Reply(const Received& request, Bytes octets);
  /// The recorded request with the endpoint identifier of the last registration confirm.
  Bytes NamingTheEndpoint(Bytes request) const;
  /// From the second address once there is one.
  void SendRequest(Bytes octets, IPAddressPort destination);

  Bytes ConfirmRegistration(ASN1View request, Bytes confirm);
  std::optional<IPAddressPort> FindDestination(ASN1View admissionRequest) const;

  IPAddressPort address_;
  std::unique_ptr<ProtocolUDP> transport_;
  std::unique_ptr<SecondAddress> secondAddress_;
  ASN1ValuePtr endpointIdentifier_;
  std::map<RASMessageType, Reaction> reactions_;
  std::map<std::string, IPAddressPort> routes_;
  std::deque<Received> received_;
};

}  // namespace velafon::test
