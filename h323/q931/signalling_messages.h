#pragma once

// The call-signalling messages that the phone sends, as H.225.0 version 1 defines them.

#include "h323/call_admission_record.h"
#include "h323/q931/call_signalling_user.h"
#include "h323/q931/cause.h"
#include "h323/q931/message.h"

namespace velafon {

/// `endpointType` describes this phone.
Q931MessagePtr BuildSetup(const CallAdmissionRecord& call, ASN1View endpointType,
                          const SetupDestination& destination);
Q931MessagePtr BuildAlerting(const CallAdmissionRecord& call, ASN1View endpointType);
Q931MessagePtr BuildConnect(const CallAdmissionRecord& call, ASN1View endpointType,
                            IPAddressPort h245Address);
/// An incoming call that was not connected is refused; any other call ends with `cause`.
Q931MessagePtr BuildReleaseComplete(const CallAdmissionRecord& call, bool connected,
                                    uint8_t cause = kCauseNormalCallClearing);
/// The answer to a SETUP whose H.225.0 part cannot be read (Q.931 5.8.6.2).
Q931MessagePtr BuildUnreadableSetupRelease(const CallAdmissionRecord& call);
/// Refuses an incoming call as user busy.
Q931MessagePtr BuildBusyReleaseComplete(const CallAdmissionRecord& call);
/// An INFORMATION message with one key of the keypad.
Q931MessagePtr BuildKeypadInformation(const CallAdmissionRecord& call, char key);

}  // namespace velafon
