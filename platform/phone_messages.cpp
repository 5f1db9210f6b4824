/*
 * Carries requests to the running phone over a Unix socket that keeps packet boundaries, so no
 * packet needs a length field. On the sending side, Ask opens a connection, sends one request and
 * blocks for the answer. On the phone's side, Listen claims the socket path, Accept keeps each new
 * connection in connections_ with a watch of its own, and Serve reads its packet, has Dispatch
 * call the handler and sends back the result. Each end checks the other's user id before it
 * exchanges data.
 */
#include "platform/phone_messages.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/archive.h"
#include "platform/file.h"
#include "platform/folders.h"

namespace velafon {
namespace {

// A request is one packet: its kind, a number and the data. The answer is a packet with a number.
enum class RequestKind : uint32_t { kCopyData = 1, kActivation = 2, kClose = 3 };

constexpr size_t kMaxRequestSize = 2 * sizeof(uint32_t) + kMaxPhoneMessageData;
constexpr int kMaxConnections = 16;
constexpr timeval kAnswerTimeout = {.tv_sec = 30};

std::string SocketPathIn(const std::string& folder) {
  return folder + "/phone.socket";
}

// `operation` is bind or connect.
bool UseAddress(decltype(connect) operation, const Descriptor& socket, const std::string& path) {
  sockaddr_un address{.sun_family = AF_UNIX};
  // Refused rather than cut short; one octet must stay free for the terminating zero that the
  // initializer has left there.
  if (path.size() >= sizeof(address.sun_path)) {
    return false;
  }
  path.copy(address.sun_path, path.size());
  return operation(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

bool IsSameUser(const Descriptor& connection) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return getsockopt(connection.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         peer.uid == geteuid();
}

Descriptor ConnectToPhone() {
  const std::optional<std::string> folder = RuntimeFolder();
  Descriptor connection(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  // The send limit also bounds the wait in connect when the phone's queue of connections is full.
  for (const int option : {SO_SNDTIMEO, SO_RCVTIMEO}) {
    setsockopt(connection.Get(), SOL_SOCKET, option, &kAnswerTimeout, sizeof(kAnswerTimeout));
  }
  if (!folder || !UseAddress(connect, connection, SocketPathIn(*folder)) ||
      !IsSameUser(connection)) {
    return {};
  }
  return connection;
}

bool SendPacket(const Descriptor& connection, ByteView packet) {
  // Without MSG_NOSIGNAL, a peer that has already closed could end this process with SIGPIPE.
  return TEMP_FAILURE_RETRY(send(connection.Get(), packet.data(), packet.size(), MSG_NOSIGNAL)) > 0;
}

// Empty when there is no packet or it is longer than any request.
Bytes ReceivePacket(const Descriptor& connection) {
  // recv cuts a longer packet to the buffer, so the spare octet reveals it: 5000 octets arrive as
  // 4105, over the limit of 8 + 4096 = 4104, and are dropped.
  Bytes packet(kMaxRequestSize + 1);
  const ssize_t size = TEMP_FAILURE_RETRY(recv(connection.Get(), packet.data(), packet.size(), 0));
  packet.resize(size > 0 && std::cmp_less_equal(size, kMaxRequestSize) ? size : 0);
  return packet;
}

std::optional<uint32_t> Ask(RequestKind kind, uint32_t number, ByteView data) {
  ArchiveWriter request;
  request.WriteU32(static_cast<uint32_t>(kind));
  request.WriteU32(number);
  request.WriteBytes(data);
  const Descriptor connection = ConnectToPhone();
  if (!connection || !SendPacket(connection, request.GetBytes())) {
    return std::nullopt;
  }
  const Bytes packet = ReceivePacket(connection);
  ArchiveReader reader(packet);
  const uint32_t answer = reader.ReadU32();
  return reader.Failed() ? std::nullopt : std::optional(answer);
}

std::optional<uint32_t> Dispatch(ByteView request, IPhoneMessageHandler& handler) {
  ArchiveReader reader(request);
  const auto kind = static_cast<RequestKind>(reader.ReadU32());
  const uint32_t number = reader.ReadU32();
  // A view into the request, so a handler that needs the data after it returns must copy them.
  const ByteView data = reader.ReadBytes(reader.Remaining());
  if (reader.Failed()) {
    return std::nullopt;
  }
  switch (kind) {
    case RequestKind::kCopyData:
      return handler.OnCopyData(number, data);
    case RequestKind::kActivation:
      return handler.OnActivationMessage(AsText(data));
    case RequestKind::kClose:
      handler.OnCloseRequest();
      return 0;
  }
  // An unknown kind gets no answer: the connection closes and the sender's Ask gives nothing.
  return std::nullopt;
}

}  // namespace

std::optional<uint32_t> SendCopyData(uint32_t number, ByteView data) {
  return Ask(RequestKind::kCopyData, number, data);
}

std::optional<uint32_t> SendActivationMessage(std::string_view text) {
  return Ask(RequestKind::kActivation, 0, AsBytes(text));
}

bool SendCloseRequest() {
  return Ask(RequestKind::kClose, 0, {}).has_value();
}

bool IsPhoneListening() {
  // The probe connects and hangs up without a request; the server then reads an empty packet and
  // sends no answer.
  return static_cast<bool>(ConnectToPhone());
}

PhoneMessageServer::~PhoneMessageServer() {
  // While we still listen, so that the file cannot be a successor's.
  if (listener_.socket) {
    unlink(path_.c_str());
  }
}

bool PhoneMessageServer::Listen() {
  const std::optional<std::string> folder = RuntimeFolder();
  if (!folder || !watcher_.IsRunning()) {
    return false;
  }
  // Held over the probe, the unlink and the bind, so that two phones starting together cannot both
  // find nobody and remove each other's socket.
  const FolderLock lock(*folder);
  if (IsPhoneListening()) {
    return false;
  }
  path_ = SocketPathIn(*folder);
  unlink(path_.c_str());
  Descriptor listener(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!UseAddress(bind, listener, path_) || listen(listener.Get(), kMaxConnections) != 0) {
    return false;
  }
  listener_.watch = watcher_.Add(listener.Get(), [this](Readiness) { Accept(); });
  // From here on the destructor removes the file, so this has to wait until bind and listen have
  // succeeded.
  listener_.socket = std::move(listener);
  watcher_.Arm(listener_.watch, {.read = true});
  return true;
}

void PhoneMessageServer::Accept() {
  Descriptor accepted(
      accept4(listener_.socket.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  watcher_.Arm(listener_.watch, {.read = true});
  if (!accepted || !IsSameUser(accepted)) {
    return;
  }
  if (connections_.size() == kMaxConnections) {
    TakeOut(connections_.begin());  // Clients that stay silent must not shut out the others.
  }
  // List iterators stay valid while other connections come and go, so the callback can hold one.
  const auto connection = connections_.insert(connections_.end(), {std::move(accepted)});
  connection->watch =
      watcher_.Add(connection->socket.Get(), [this, connection](Readiness) { Serve(connection); });
  watcher_.Arm(connection->watch, {.read = true});
}

void PhoneMessageServer::Serve(Connections::iterator connection) {
  // Taken out first, because the handler may destroy the server: once Dispatch has returned, only
  // locals are touched.
  const Descriptor client = TakeOut(connection);
  if (const std::optional<uint32_t> answer = Dispatch(ReceivePacket(client), handler_)) {
    ArchiveWriter packet;
    packet.WriteU32(*answer);
    SendPacket(client, packet.GetBytes());
  }
}

Descriptor PhoneMessageServer::TakeOut(Connections::iterator connection) {
  // The watch goes while the descriptor is still open here; the caller may close it as soon as it
  // has it.
  watcher_.Remove(connection->watch);
  Descriptor client = std::move(connection->socket);
  connections_.erase(connection);
  return client;
}

}  // namespace velafon
