#include "platform/route_source.h"

#include <netinet/in.h>

#include "platform/socket.h"

namespace velafon {

uint32_t GetRouteSourceAddress(uint32_t peer, uint16_t port) {
  // The discard port, where the caller knows none: policy routing may look at the port.
  constexpr uint16_t kAnyPort = 9;
  Socket probe;
  const sockaddr_in destination{.sin_family = AF_INET,
                                .sin_port = htons(port != 0 ? port : kAnyPort),
                                .sin_addr = {htonl(peer)}};
  if (peer == INADDR_ANY || probe.Open(SocketType::kDatagram) != 0 ||
      probe.Connect(destination) != 0) {
    return 0;
  }
  return ntohl(probe.GetLocalName().sin_addr.s_addr);
}

}  // namespace velafon
