/*
 * Turns an H.323 end code into the sentence shown to the user by looking it up in a fixed table.
 * The function keeps no state between calls, so it can be asked at any point of a call, even while
 * the call is still in progress.
 */
#include "h323/call_end_reason.h"

#include "core/name_table.h"

namespace velafon {

std::string GetEndReasonText(H323CallEndReason reason) {
  using enum H323CallEndReason;
  // Each row pairs a code with its text, so the order of the rows carries no meaning. The wording
  // reaches the user as it stands here.
  static constexpr NamedCode kTexts[] = {
      {kInProgress, "Call is still in progress."},
      {kNormal, "Call terminated normally."},
      {kNoResponse, "Other party does not respond to your call."},
      {kIncomingSetupFailed, "Incoming call setup failed."},
      {kIncomingSetupAborted, "Incoming call setup aborted by other party."},
      {kRejectedByUser, "You have rejected incoming call"},
      {kIncomingAdmissionFailed, "Failed to get admission for incoming call from Gatekeeper"},
      {kUnexpected, "Call terminated unexpectedly."},
      {kAdmissionFailed, "Failed to get admission from the Gatekeeper"},
      {kControlChannelLost, "Multimedia control channel closed unexpectedly"},
      {kControlChannelClosedByPeer, "Other side closed multimedia control channel "},
      {kControlChannelClosed, "Multimedia control channel closed"},
      {kCapabilitiesRejected, "Other side rejected our capabilities"},
      {kStartupFailed, "Startup procedures failed on multimedia control channel"},
      {kRejectedByPeer, "Other party does not accept your call"},
      {kSetupFailed, "Call setup failed"},
      {kAbortedByPeer, "Other party aborted your call attempt"},
      {kMediaFailed, "Failed to open media streams to other party"},
      {kCallFailed, "Call failed"},
      {kInternalError, "Internal error"},
      {kDroppedByGatekeeper, "Call terminated by the Gatekeeper."},
  };
  // The last argument is the text for a value without a row; its %lu leaves room for the number.
  return NameOf(kTexts, reason, "<unknown H.323 call end reason %lu>");
}

}  // namespace velafon
