#pragma once

#include <vector>

#include "app/main_window/command_menu.h"
#include "core/protocol.h"

namespace velafon {

/// What the call list offers for its selected calls.
std::vector<MenuItem> GetCallMenu(const std::vector<ProtocolId>& selected);

}  // namespace velafon
