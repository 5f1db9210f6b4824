#pragma once

// What the user reads about a call.

#include <array>
#include <string>

#include "call/session_info.h"

namespace velafon {

/// Who calls; under which names and from where; over which protocol and with which program.
std::array<std::string, 3> GetCallerLines(const SessionInfo& session);
std::string GetPropertiesText(const SessionInfo& session);
/// Empty for a call that ended without a reason.
std::string GetEndText(const EndReason& reason);

bool IsGatewayPeer(const SessionInfo& session);

}  // namespace velafon
