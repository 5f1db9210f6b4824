#pragma once

#include <cstdint>

#include "core/send_queue.h"
#include "platform/socket.h"

namespace velafon {

/// How long a closed connection waits for its peer to take the rest.
inline constexpr uint32_t kLingerMs = 30000;

/// Closes a connection once `unsent` has been written. If that cannot be done at once, the message
/// loop keeps the socket until it is done or kLingerMs have passed.
void CloseInOrder(Socket socket, SendQueue unsent);

}  // namespace velafon
