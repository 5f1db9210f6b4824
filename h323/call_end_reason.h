#pragma once

#include <cstdint>
#include <string>

namespace velafon {

/// Why an H.323 call ended. The numbers are its end codes.
enum class H323CallEndReason : uint32_t {
  kInProgress = 0,
  kNormal = 1,
  kNoResponse = 2,
  kIncomingSetupFailed = 3,
  kIncomingSetupAborted = 4,
  kRejectedByUser = 5,
  kIncomingAdmissionFailed = 6,
  kUnexpected = 7,
  kAdmissionFailed = 8,
  kControlChannelLost = 9,
  kControlChannelClosedByPeer = 10,
  kControlChannelClosed = 11,
  kCapabilitiesRejected = 12,
  kStartupFailed = 13,
  kRejectedByPeer = 14,
  kSetupFailed = 15,
  kAbortedByPeer = 16,
  kMediaFailed = 17,
  kCallFailed = 18,
  kDisengageFailed = 19,
  kInternalError = 20,
  kDroppedByGatekeeper = 21,
};

/// What the user is told.
std::string GetEndReasonText(H323CallEndReason reason);

}  // namespace velafon
