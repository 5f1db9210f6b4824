#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/last_error.h"
#include "core/listener_list.h"
#include "core/protocol_driver_timer.h"
#include "core/subsystem_registry.h"
#include "h323/ras/ras_endpoint_parameters.h"
#include "h323/ras/ras_message_event.h"
#include "h323/ras/ras_request.h"
#include "h323/ras/ras_request_manager.h"

namespace velafon {

class ProtocolRASClient;
struct RASRequestKind;
struct RASRequestResultEvent;

enum class RASClientState {
  kNotInitialized,
  kInitialized,
  kRegistering,
  kRegistered,
  kUnregistering
};

/// Every change of the client's state comes with one of these.
enum class RASClientEventType {
  kInitialized,
  kUninitializing,
  kRegistering,
  kRegistered,
  kRegistrationCancelled,
  kRegistrationFailed,
  kUnregistrationStarted,
  /// Also just before kReregistrationFailed.
  kUnregistered,
  kUnregistrationCancelled,
  kUnregistrationFailed,
  kReregistrationStarted,
  kReregistered,
  kReregistrationCancelled,
  kReregistrationFailed,
  /// The gatekeeper has ended the registration, or said that it holds none.
  kUnregisteredByGatekeeper,
};

class RASClientListener {
 public:
  virtual ~RASClientListener() = default;
  /// The client must not be destroyed from within these calls.
  virtual void OnRASClientEvent(RASClientEventType type, RASClient& client) = 0;
  /// A message from the gatekeeper that answers none of our requests.
  virtual void OnRASMessage(const RASMessageEvent& event) = 0;
};

/// The endpoint's side of H.225.0 RAS. It knows how the endpoint presents itself to its gatekeeper,
/// builds requests, runs them on a driver and a socket of its own, and follows the registration.
class RASClient : public LastError {
 public:
  enum Error : uint32_t {
    kNoError = 0,
    kInvalidState = 1,
    kInvalidAlias = 50,
    kAliasPresent = 51,
    kAliasAbsent = 52,
    kRASAddressPresent = 100,
    kRASAddressAbsent = 101,
    kCallSignallingAddressPresent = 150,
    kCallSignallingAddressAbsent = 151,
    kUnknownRequestName = 200,
    kNoRASAddress = 250,
    kNoCallSignallingAddress = 251,
    kNoEndpointType = 252,
  };

  RASClient();
  ~RASClient() { Uninitialize(); }

  /// The socket is opened from the message loop, and then reported as kInitialized.
  void Initialize();
  /// Closes every request and the socket. The gatekeeper is not told.
  void Uninitialize();

  RASClientState GetState() const { return state_; }
  bool IsRegistered() const { return state_ == RASClientState::kRegistered; }
  /// True unless a registration exists, is being made or is being ended.
  bool IsIdle() const { return state_ <= RASClientState::kInitialized; }
  /// The gatekeeper answered the last registration that failed with a reject, rather than with
  /// silence.
  bool WasRegistrationRejected() const { return registrationRejected_; }

  RASRequestManager& GetRequestManager() { return requests_; }
  RASEndpointParameters& GetEndpointParameters() { return parameters_; }
  const RASEndpointParameters& GetEndpointParameters() const { return parameters_; }

  // Aliases and addresses can be changed only in the state kInitialized.

  /// Alias strings: those added, then those that the gatekeeper has assigned.
  const std::vector<std::string>& GetAliases() const { return aliases_; }
  bool AddAlias(std::string_view alias);
  bool RemoveAlias(std::string_view alias);
  bool RemoveAllAliases();

  /// 0 without a socket.
  uint32_t GetRASPort() const;
  const std::vector<IPAddressPort>& GetRASAddresses() const { return rasAddresses_; }
  /// Replaces the list by all addresses of this host.
  bool CollectRASAddresses();
  bool AddRASAddress(IPAddressPort address);
  bool RemoveRASAddress(IPAddressPort address);
  bool RemoveAllRASAddresses();

  const std::vector<IPAddressPort>& GetCallSignallingAddresses() const {
    return callSignallingAddresses_;
  }
  bool CollectCallSignallingAddresses(uint32_t port);
  bool AddCallSignallingAddress(IPAddressPort address);
  bool RemoveCallSignallingAddress(IPAddressPort address);
  bool RemoveAllCallSignallingAddresses();

  /// Answers count only from its address. Its host may send its own requests from another.
  IPAddressPort GetGatekeeperAddress() const { return gatekeeper_; }
  bool SetGatekeeperAddress(IPAddressPort address);

  /// A request that is ready to be sent, or null. The names are "GRQ", "LRQ", "RRQ",
  /// "LightweightRRQ", "ReRRQ", "URQ", "ARQ", "ARQ-answer", "BRQ" and "DRQ". The client judges and
  /// closes "RRQ", "ReRRQ" and "URQ" itself; whoever does not send a request must close it.
  RASRequest* CreateRASRequest(std::string_view name);

  /// Sends a message outside any request.
  bool SendRASMessage(std::unique_ptr<RASMessageEvent> event);
  /// Sends the answer to a request of the gatekeeper to where the request came from; that to an
  /// InfoRequest from another address goes to the gatekeeper's.
  bool AnswerRASMessage(const RASMessageEvent& request, ASN1ValuePtr answer);
  bool SendToRASChannel(ASN1ValuePtr message, IPAddressPort destination);

  /// In seconds; 0 is no re-registration.
  uint32_t GetReregistrationInterval() const { return reregistrationInterval_; }
  void SetReregistrationInterval(uint32_t seconds);
  /// Whether an unanswered re-registration ends the registration. A rejected one always does.
  bool GetDisableGatekeeperOnFailure() const { return disableGatekeeperOnFailure_; }
  void SetDisableGatekeeperOnFailure(bool disable) { disableGatekeeperOnFailure_ = disable; }

  void AddListener(RASClientListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(RASClientListener* listener) { return listeners_.Remove(listener); }

 private:
  friend class EntityRASClient;
  friend class ProtocolRASClient;
  friend class RASEndpointParameters;
  friend class RASRequestManager;

  using Addresses = std::vector<IPAddressPort>;

  void OnRASChannelReady();
  /// Whether a message that has come in may be taken: anything from the gatekeeper's address, and
  /// from elsewhere a request that the gatekeeper's host may send from another of its addresses.
  bool IsHeard(const RASMessageEvent& event) const;
  bool IsFromGatekeeper(const RASMessageEvent& event) const {
    return event.peer.address == gatekeeper_.address;
  }
  /// Whether a message names the endpoint identifier of the registration.
  bool NamesEndpoint(const RASMessageEvent& event) const;
  void OnUnclaimedMessage(const RASMessageEvent& event);
  void OnUnregistrationRequest(const RASMessageEvent& event);
  /// The gatekeeper has ended the registration, or rejected a request of ours because it holds
  /// none: the registration is dropped, to be made again.
  void OnForgottenByGatekeeper();
  void OnReregistrationTimer();
  void OnRegistrationRequestEvent(const RASRequestResultEvent& event);

  Error CheckRequest(const RASRequestKind& kind) const;
  void BeginProcedure(const RASRequestKind& kind, RASRequest& request);
  std::optional<RASRequestEventType> FindOutcome(const RASRequestResultEvent& event);
  std::optional<RASRequestEventType> JudgeResponse(RASRequest& request);
  void AddRegisteredAliases(ASN1View aliases);
  void EndRegistering(RASRequestEventType outcome);
  void EndUnregistering(RASRequestEventType outcome);
  void EndReregistering(RASRequestEventType outcome);
  void DropRegistration(RASClientEventType report);

  bool CheckChangeable(std::string_view operation);
  bool AddAddress(Addresses& list, IPAddressPort address, std::string_view operation,
                  Error present);
  bool RemoveAddress(Addresses& list, IPAddressPort address, std::string_view operation,
                     Error absent);
  bool ReplaceAddresses(Addresses& list, Addresses addresses, std::string_view operation);
  bool PostToCodec(std::unique_ptr<RASMessageEvent> event, std::string_view operation);
  void SetState(RASClientState state);
  void Notify(RASClientEventType type);

  RASClientState state_ = RASClientState::kNotInitialized;
  std::vector<std::string> aliases_;
  Addresses rasAddresses_;
  Addresses callSignallingAddresses_;
  IPAddressPort gatekeeper_;
  uint32_t reregistrationInterval_ = 0;
  bool disableGatekeeperOnFailure_ = false;
  bool registrationRejected_ = false;
  RASEndpointParameters parameters_{*this};
  RASRequestManager requests_{*this};
  ListenerList<RASClientListener> listeners_;
  // The requests whose outcomes are awaited. Late reports of earlier ones must change nothing.
  ProtocolId pendingRRQOrURQ_ = 0;
  ProtocolId pendingReregistration_ = 0;
  ProtocolHandle<ProtocolRASClient> protocol_;
  ProtocolDriverTimer driver_;
};

inline constexpr SubsystemName<RASClient> kRASClientName{"RAS.Client"};

}  // namespace velafon
