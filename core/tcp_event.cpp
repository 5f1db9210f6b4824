/*
 * Tells the maker of a new-connection event when that event is destroyed.
 */
#include "core/tcp_event.h"

#include "core/protocol_tcp.h"

namespace velafon {

TCPNewConnectionEvent::TCPNewConnectionEvent(std::unique_ptr<ProtocolTCP> accepted,
                                             std::function<void()> onHandled)
    : TCPEvent(TCP_EVENT_NEW_CONNECTION),
      connection(std::move(accepted)),
      onHandled_(std::move(onHandled)) {}

TCPNewConnectionEvent::~TCPNewConnectionEvent() {
  // Members outlive this body, so a connection that nobody moved out still exists during the
  // callback.
  if (onHandled_) {
    onHandled_();
  }
}

}  // namespace velafon
