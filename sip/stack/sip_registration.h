#pragma once

#include <string>
#include <string_view>

#include "core/event.h"
#include "core/subsystem_registry.h"

namespace velafon {

/// The phone's registration with the outbound proxy (RFC 3261, 10).
class ISIPRegistration {
 public:
  /// Reads the options again, and registers or un-registers as they now require.
  virtual void Kick() = 0;

  /// Removes the binding and makes no new one. It may be called in any state and more than once; a
  /// REGISTER that is under way is first awaited. IsFinished tells when all is over.
  virtual void OnExit() = 0;

  /// Takes a CSIPPacketInEvent with a response to REGISTER.
  virtual void Deliver(EventPtr event) = 0;

  /// Forgets the listener.
  virtual void Disconnect() = 0;

  virtual std::string GetStatusText() const = 0;

  /// The realm in which the registrar took the phone's credentials, while the binding lasts; empty
  /// when there is none, or the registrar asked for none.
  virtual std::string_view GetRealm() const = 0;

  virtual bool IsRegistered() const = 0;
  virtual bool IsRegistering() const = 0;
  virtual bool IsUnregistering() const = 0;
  virtual bool IsFailed() const = 0;

  /// There is no binding, and no request is under way.
  bool IsFinished() const { return !IsRegistered() && !IsRegistering() && !IsUnregistering(); }

 protected:
  ~ISIPRegistration() = default;
};

inline constexpr SubsystemName<ISIPRegistration> kSIPRegistrationName{"SIP.Registration"};

/// Null until the SIP core has been initialised, and after it is gone.
ISIPRegistration* GetSIPRegistration();

/// kDeferred: the registrar refused for a while and said when to ask again.
enum class SIPRegistrationEvent {
  kReset = 0,
  kRequestSent = 2,
  kRegistered = 3,
  kFailed = 5,
  kDeferred = 6
};

class ISIPRegistrationListener {
 public:
  virtual void OnRegistrationEvent(SIPRegistrationEvent event, ISIPRegistration& registration) = 0;

 protected:
  ~ISIPRegistrationListener() = default;
};

}  // namespace velafon
