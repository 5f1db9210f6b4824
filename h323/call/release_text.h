#pragma once

// Why the peer says that it released a call, in words for the user.

#include <string>

#include "h323/q931/message.h"

namespace velafon {

/// Each is empty if the RELEASE COMPLETE does not say.
std::string GetReleaseCompleteReasonText(const Q931Message& message);
std::string GetCauseText(const Q931Message& message);

/// A line for the reason, and one for the cause when there is a reason; empty without a reason.
std::string DescribeRelease(const Q931Message& message);

}  // namespace velafon
