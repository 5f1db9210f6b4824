#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/last_error.h"
#include "core/listener_list.h"
#include "core/options.h"
#include "core/subsystem_registry.h"
#include "directory/ils/ils_client.h"
#include "platform/host_addresses.h"

namespace velafon {

class ILSRegistrationController;

enum class ILSRegistrationState {
  kNotRegistered,
  kRegistering,
  kRegistered,
  kUnregistering,
  /// Leaving one server, to register on the next.
  kWillRegister,
  kClosed,
};

enum class ILSRegistrationEventType {
  kStateChanged,
  kRegistering,
  kRegistered,
  kRegistrationFailed,
  kUnregistering,
  kUnregistered,
  kClosed,
};

struct ILSRegistrationEvent {
  ILSRegistrationEventType type;
  /// With kUnregistered.
  ILSUnregisteredReason reason = ILSUnregisteredReason::kNone;
};

class ILSRegistrationControllerListener {
 public:
  virtual ~ILSRegistrationControllerListener() = default;
  virtual void OnILSRegistrationEvent(const ILSRegistrationEvent& event,
                                      ILSRegistrationController& controller) = 0;
};

/// Keeps the user listed on one directory server at a time. It does not try again after a failure.
class ILSRegistrationController : public LastError,
                                  private ILSClientListener,
                                  private ILSObjectListener {
 public:
  enum Error : uint32_t {
    kNoError,
    kInvalidState,
    kNoClient,
    kNoObject,
    kCannotCreateObject,
    kObjectError,
    kInvalidServerAddress,
    kUpdateFailed,
    kInternalError,
    kInvalidParameter,
  };

  explicit ILSRegistrationController(ILSClient& client);
  ~ILSRegistrationController() override { Close(); }

  /// Takes what the next registration publishes.
  void SetFromOptions(const Options& options);

  /// Leaves the present server first. Port 0 is the standard port.
  bool Register(IPAddressPort server);
  /// A server's name is looked up without waiting for the name service, and registration follows
  /// the answer; `failed` is called, with the last error set, if it cannot go ahead then.
  bool Register(std::string_view host, uint32_t port, std::function<void()> failed = {});
  bool Unregister();
  void Close();

  ILSRegistrationState GetState() const { return state_; }
  static std::string GetStateName(ILSRegistrationState state);
  std::string GetStatusText() const;
  Ref<ILSObject> GetILSObject() const { return object_; }

  void AddListener(ILSRegistrationControllerListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(ILSRegistrationControllerListener* listener) {
    return listeners_.Remove(listener);
  }

 private:
  bool FailToResolve(std::string_view host);
  bool StartRegistration(IPAddressPort server);
  void ReleaseObject();
  void OnILSClientEvent(ILSClientEvent event, ILSClient& client, ILSObject* object) override;
  void OnILSObjectEvent(const ILSObjectEvent& event, ILSObject& object) override;
  void OnUnregistered(ILSUnregisteredReason reason);
  void SetState(ILSRegistrationState state);
  void Notify(const ILSRegistrationEvent& event);

  ILSClient* client_;
  ILSRegistrationState state_ = ILSRegistrationState::kNotRegistered;
  ILSAttributeList person_;
  Ref<ILSObject> object_;
  std::unique_ptr<AddressLookUp> serverLookUp_;  // While a server's name is looked up.
  IPAddressPort currentServer_;
  IPAddressPort pendingServer_;
  ListenerList<ILSRegistrationControllerListener> listeners_;
};

inline constexpr SubsystemName<ILSRegistrationController> kILSRegistrationControllerName{
    "ILS.RegistrationController"};

}  // namespace velafon
