#include "core/tcp_event.h"

#include "core/protocol_tcp.h"

namespace velafon {

TCPNewConnectionEvent::TCPNewConnectionEvent(std::unique_ptr<ProtocolTCP> accepted)
    : TCPEvent(TCP_EVENT_NEW_CONNECTION), connection(std::move(accepted)) {}

TCPNewConnectionEvent::~TCPNewConnectionEvent() = default;

}  // namespace velafon
