/*
 * Binds a call's two neighbouring UDP ports, sends RTP to the signalled address and lets in only
 * datagrams from the signalled hosts. Create tries the ports before a pair is handed out; the
 * setters then supply the addresses that Send and Receive depend on. The remote socket address has
 * several fields and is guarded by a mutex, while the hosts that Receive compares are single
 * atomics, so receiving does not wait for a sender.
 */
#include "media/rtp_socket_pair.h"

#include <algorithm>
#include <system_error>

#include "core/local_address.h"
#include "core/log.h"
#include "core/options.h"

namespace velafon {
namespace {

int BindDatagramSocket(Socket& socket, IPAddressPort address) {
  const int error = socket.Open(SocketType::kDatagram);
  return error != 0 ? error : socket.Bind(IPAddressPortToSockaddr(address));
}

}  // namespace

std::unique_ptr<CRTPSocketPair> CRTPSocketPair::Create(uint32_t logContext) {
  const Options& options = GetOptions();
  const uint32_t last = std::min(options.RTPportsRangeEnd, kMaxPort);
  // Unless the user chose the host's address, a call's peer may reach it through any interface.
  const IPAddressPort host = GetSelectedHostAddress().value_or(IPAddressPort());
  auto pair = std::make_unique<CRTPSocketPair>();
  // Reported when the range holds no pair at all and the loop therefore makes no attempt.
  int error = EINVAL;
  // The strict comparison leaves room for the control port: 5000 to 5003 tries 5000/5001 and
  // 5002/5003, while 5000 to 5002 tries only the first. Steps of 2 keep the parity of the range's
  // beginning.
  for (uint32_t port = options.RTPportsRangeBegin; port < last; port += 2) {
    error = pair->Bind(host.address, port);
    if (error == 0) {
      return pair;
    }
  }
  Log(LogLevel::kError, "RTP", logContext)
      << "No pair of RTP ports from " << options.RTPportsRangeBegin << " to " << last
      << " can be bound on " << (host.address != 0 ? host.ToText() : "any address") << ": "
      << std::generic_category().message(error);
  return nullptr;
}

int CRTPSocketPair::Bind(uint32_t host, uint32_t port) {
  // Opening a socket anew gives up the port of an attempt that half succeeded.
  const int error = BindDatagramSocket(rtpSocket_, {host, port});
  return error != 0 ? error : BindDatagramSocket(controlSocket_, {host, port + 1});
}

IPAddressPort CRTPSocketPair::GetLocalAddress() const {
  return SockaddrToIPAddressPort(rtpSocket_.GetLocalName());
}

IPAddressPort CRTPSocketPair::GetLocalControlAddress() const {
  return SockaddrToIPAddressPort(controlSocket_.GetLocalName());
}

void CRTPSocketPair::SetRemoteAddress(const IPAddressPort& address) {
  const std::scoped_lock lock(remoteMutex_);
  remoteSockaddr_ = IPAddressPortToSockaddr(address);
  if (address.address != 0) {
    peerHost_ = remoteSockaddr_.sin_addr.s_addr;
  }
}

void CRTPSocketPair::SetRemoteControlAddress(const IPAddressPort& address) {
  remoteControlAddress_ = address;
  if (address.address != 0) {
    peerControlHost_ = IPAddressPortToSockaddr(address).sin_addr.s_addr;
  }
}

bool CRTPSocketPair::IsFromPeer(const sockaddr_in& sender) const {
  const uint32_t host = sender.sin_addr.s_addr;
  return host != INADDR_ANY && (host == peerHost_ || host == peerControlHost_);
}

bool CRTPSocketPair::Send(ByteView datagram) {
  const std::scoped_lock lock(remoteMutex_);
  // Linux delivers to this host what is sent to 0.0.0.0, but in a call that address means "send
  // nothing" (RFC 3264 section 8.4).
  return remoteSockaddr_.sin_addr.s_addr != INADDR_ANY &&
         rtpSocket_.SendTo(datagram, remoteSockaddr_, in_addr{sourceHost_}).error == 0;
}

std::optional<ByteView> CRTPSocketPair::Receive() {
  // The limit keeps a flood of strangers' datagrams from holding the calling thread here.
  for (int i = 0; i < kMaxStraysPerReceive; ++i) {
    sockaddr_in sender{};
    const TransferResult result = rtpSocket_.ReceiveFrom(buffer_, sender);
    if (result.error != 0) {
      return std::nullopt;
    }
    if (IsFromPeer(sender)) {
      // A size of 4096 is passed on whole; 4097 means that the spare octet was filled and the
      // datagram may be cut. The empty view still tells the caller that something was taken,
      // unlike nullopt, which would end its reading.
      return result.size > kMaxDatagram ? ByteView() : ByteView(buffer_).first(result.size);
    }
    strayCount_.fetch_add(1, std::memory_order_relaxed);
  }
  return ByteView();
}

}  // namespace velafon
