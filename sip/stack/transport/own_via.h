#pragma once

#include "sip/message/via_parm.h"

namespace velafon {

/// Whether the top Via of a response names this phone. If not, that is logged, and the response is
/// to be dropped (RFC 3261, 18.1.2).
bool IsOwnVia(const CViaParm& via);

}  // namespace velafon
