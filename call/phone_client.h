#pragma once

#include <string_view>

#include "call/session_info.h"
#include "core/protocol.h"
#include "core/subsystem_registry.h"

namespace velafon {

/// What the call manager tells the window. Every call comes in the middle of protocol work, so none
/// may wait for the user.
class IPhoneClient {
 public:
  virtual ~IPhoneClient() = default;

  /// The phone listens and can dial.
  virtual void OnInitialized() = 0;

  /// An outgoing call was placed.
  virtual void OnCallCreated(ProtocolId callId) = 0;
  virtual void OnIncomingCall(ProtocolId callId) = 0;
  virtual void OnCallAccepted(ProtocolId callId) = 0;
  virtual void OnCallUpdated(ProtocolId callId) = 0;
  virtual void OnCallDestroyed(ProtocolId callId) = 0;
  virtual void OnCallEnded(ProtocolId callId, const EndReason& reason) = 0;
  virtual void OnCallNotify261(ProtocolId /*callId*/) {}
  virtual void OnCallNotify262(ProtocolId /*callId*/) {}
  virtual void OnAllCallsEnded() {}

  /// After PrepareExit: no call and no registration is left.
  virtual void OnReadyToExit() = 0;

  /// With `alert` the user must see the text.
  virtual void OnGatekeeperRegistrationStatus(std::string_view text, bool alert) = 0;
  virtual void OnSIPProxyRegistrationStatus(std::string_view text, bool alert) = 0;
};

inline constexpr SubsystemName<IPhoneClient> kPhoneClientName{"Phone.Client"};

}  // namespace velafon
