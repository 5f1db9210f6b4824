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

/// A gatekeeper on the test's message loop that answers with recorded messages. Unless told
/// otherwise it confirms every request, and admits a call if it knows where the call should go.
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
    /// Null if the octets could not be decoded.
    ASN1ValuePtr message;
  };

  /// Listens on all addresses of `host`; by default on those of the test's own.
  explicit ScriptedGatekeeper(const TestHost* host = nullptr);

  /// Where the test's own host reaches it.
  IPAddressPort GetAddress() const { return address_; }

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

 private:
  void OnQueueChanged(EventQueue& queue) override;

  Bytes ConfirmRegistration(ASN1View request, Bytes confirm);
  std::optional<IPAddressPort> FindDestination(ASN1View admissionRequest) const;

  IPAddressPort address_;
  std::unique_ptr<ProtocolUDP> transport_;
  std::map<RASMessageType, Reaction> reactions_;
  std::map<std::string, IPAddressPort> routes_;
  std::deque<Received> received_;
};

}  // namespace velafon::test
