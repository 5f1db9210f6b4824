#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ip_address_port.h"
#include "core/listener_list.h"
#include "core/subsystem_registry.h"
#include "h323/ras/ras_client.h"

namespace velafon {

class RASRegistrationController;

enum class RASRegistrationState {
  kNotRegistered,
  kRegistering,
  kRegistered,
  /// An RRQ is to be sent as soon as the RAS client is free.
  kWillRegister,
  kUnregistering,
};

enum class RASRegistrationControllerEventType {
  kRegistered = 0,
  kUnregistered = 2,
  /// A wanted registration was dropped or replaced, or the controller or its client goes away.
  kRegistrationAbandoned = 3,
  kStateChanged = 4,
};

class RASRegistrationControllerListener {
 public:
  virtual ~RASRegistrationControllerListener() = default;
  /// `argument` is the new RASRegistrationState for kStateChanged, and otherwise 0.
  virtual void OnRegistrationControllerEvent(RASRegistrationControllerEventType type,
                                             RASRegistrationController& controller,
                                             uint32_t argument) = 0;
};

/// Where and as whom to register. An alias that is empty is left out.
struct RASRegistrationParameters {
  /// The port is ignored: it is always the well-known one.
  IPAddressPort gatekeeper;
  std::string h323ID;
  std::string e164Number;
  /// The one address of ours to register; 0 for all of them.
  uint32_t callSignallingAddress = 0;
  /// 0 for the well-known one.
  uint32_t callSignallingPort = 0;
};

/// Turns the wishes to register and to unregister into the RAS client's transactions. A wish that
/// comes while the client is busy is carried out as soon as it is free.
class RASRegistrationController : private RASClientListener {
 public:
  /// It hears of the end of a procedure before the listeners that the client is given later.
  explicit RASRegistrationController(RASClient& client);
  ~RASRegistrationController() override;

  RASRegistrationState GetState() const { return state_; }
  std::string GetStateText() const;

  /// False if the client refused; its last error says why.
  bool Register(RASRegistrationParameters parameters);
  /// After this the client becomes idle, if it is not yet, and says so with an event.
  bool Unregister();

  void AddListener(RASRegistrationControllerListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(RASRegistrationControllerListener* listener) {
    return listeners_.Remove(listener);
  }

 private:
  void OnRASClientEvent(RASClientEventType type, RASClient& client) override;
  void OnRASMessage(const RASMessageEvent& /*event*/) override {}

  void OnRegistered();
  void OnClientIdle(RASRegistrationControllerEventType report);
  void LeaveClient();
  void WithdrawRegistration();

  void SetParameters(RASRegistrationParameters parameters);
  void ResetParameters();
  bool ApplyParameters();
  bool ApplyAddresses();
  bool StartRRQ();
  bool SendRequest(std::string_view name, RASRegistrationState next);
  void CancelRRQ();
  void SetState(RASRegistrationState state);
  void Notify(RASRegistrationControllerEventType type, uint32_t argument = 0);

  RASClient* client_;  // Null once it has been uninitialised.
  RASRegistrationState state_ = RASRegistrationState::kNotRegistered;
  RASRegistrationParameters parameters_;
  ProtocolHandle<RASRequest> pendingRequest_;
  ListenerList<RASRegistrationControllerListener> listeners_;
};

inline constexpr SubsystemName<RASRegistrationController> kRASRegistrationControllerName{
    "RAS.RegistrationController"};

}  // namespace velafon
