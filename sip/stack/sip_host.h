#pragma once

#include <memory>

#include "call/protocol_call.h"

namespace velafon {

/// What the SIP stack needs of the call manager. The protocol that owns the SIP core implements it.
class ISIPHost {
 public:
  /// Links the call below the manager, attaches it to the driver and lists it. The call's
  /// kIncomingCall is already waiting in the manager's queue.
  virtual void AttachIncomingCall(std::unique_ptr<CProtocolCall> call) = 0;

  /// The phone is about to exit, so a hang-up also rejects a call that is still ringing.
  virtual bool IsClosing() const = 0;

  /// False while the phone has all the calls that it takes; a new caller then hears it is busy.
  virtual bool HasRoomForCall() const = 0;

  /// A registration or un-registration has ended, well or not. Comes also while not closing.
  virtual void CheckExitReady() = 0;

 protected:
  ~ISIPHost() = default;
};

}  // namespace velafon
