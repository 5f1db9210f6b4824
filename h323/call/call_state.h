#pragma once

#include <string>

namespace velafon {

enum class ProtocolH323CallState {
  kNull,
  kIncomingCall,
  kAwaitingAdmission,
  kAcceptingCall,
  kOutgoingCall,
  kStartingH245,
  kAwaitingConnect,
  kOperational,
  kPerformingHangup,
  kAwaitingDisengage,
  kClosed,
};

std::string GetH323CallStateName(ProtocolH323CallState state);
/// What the user is shown as the call's status.
std::string GetH323CallStateText(ProtocolH323CallState state);

}  // namespace velafon
