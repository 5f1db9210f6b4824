#include "core/protocol_tcp.h"

#include <memory>
#include <utility>

#include "core/bin_data_event.h"
#include "core/log.h"
#include "core/protocol_driver.h"

namespace velafon {
namespace {

void Release(EventQueue& held, EventQueue* link) {
  while (EventPtr event = held.Pop()) {
    if (link) {
      link->Post(std::move(event));
    }
  }
}

}  // namespace

ProtocolTCP::ProtocolTCP(uint32_t port, std::string name) : ProtocolTCP(std::move(name)) {
  if (acceptor_.Listen(port)) {
    listeningAddress_ = acceptor_.GetSockName();
  }
}

ProtocolTCP::ProtocolTCP(std::string name)
    : Protocol(std::move(name)),
      acceptor_([this](Socket connection) { OnAccepted(std::move(connection)); }) {}

ProtocolTCP::~ProtocolTCP() {
  Unlink();
  Close();
}

bool ProtocolTCP::Connect(IPAddressPort peer) {
  acceptor_.Close();
  if (listeningAddress_.port == 0 || peer.port > kMaxPort) {
    return false;
  }
  return peer.address != 0 && stream_.Connect(peer);
}

bool ProtocolTCP::AttachSocket(Socket connection) {
  acceptor_.Close();
  return stream_.TakeOver(std::move(connection));
}

void ProtocolTCP::OnAccepted(Socket connection) {
  const IPAddressPort peer = SockaddrToIPAddressPort(connection.GetPeerName());
  if (acceptedPeer_ != 0 && peer.address != acceptedPeer_) {
    Log(LogLevel::kWarning, "TCP", GetId())
        << "Refused connection from " << peer.ToTextWithPort() << " to " << GetName() << ": only "
        << IPAddressPort{acceptedPeer_, 0}.ToText() << " may connect";
    return;
  }
  if (AttachSocket(std::move(connection))) {
    SendUp(std::make_unique<TCPConnectResultEvent>(GetPeerIPAddress()));
  }
}

void ProtocolTCP::Close() {
  acceptor_.Close();
  while (EventPtr event = PopFromAbove()) {
    Write(std::move(event));
  }
  stream_.Flush();
  stream_.CloseInOrder();
}

void ProtocolTCP::TakeInArrived() {
  Release(heldUp_, GetUpLink());
  stream_.ReadNow();
}

void ProtocolTCP::SetConnectionTag(uint32_t tag) {
  const auto retag = [oldTag = std::exchange(connectionTag_, tag), tag](Event& event) {
    if (event.GetType() == EVENT_BIN_DATA && event.GetTag() == oldTag) {
      event.SetTag(tag);
    }
  };
  // Unlike the upper queue, this one holds nothing of other connections.
  heldUp_.ForEach([tag](Event& event) { event.SetTag(tag); });
  if (EventQueue* upLink = GetUpLink()) {
    upLink->ForEach(retag);
  }
}

void ProtocolTCP::SendUp(EventPtr event) {
  event->SetTag(connectionTag_);
  SendOrHold(std::move(event), GetUpLink(), heldUp_);
}

void ProtocolTCP::SendDown(EventPtr event) {
  SendOrHold(std::move(event), GetDownLink(), heldDown_);
}

void ProtocolTCP::SendOrHold(EventPtr event, EventQueue* link, EventQueue& held) {
  if (link && held.IsEmpty()) {
    link->Post(std::move(event));
  } else {
    held.Post(std::move(event));
    WakeDriver();
  }
}

bool ProtocolTCP::HasPendingEvents() const {
  return !IsIdle() || !heldUp_.IsEmpty() || !heldDown_.IsEmpty();
}

void ProtocolTCP::Step() {
  Release(heldUp_, GetUpLink());
  Release(heldDown_, GetDownLink());
  // There is no layer below, and an event left in that queue would keep the driver busy.
  PopFromBelow();
  // All that waits goes to the socket, where it costs the connection's budget least and from where
  // it leaves soonest: a layer above that answers a read's hundred requests at once would
  // otherwise wait for a hundred steps.
  while (EventPtr event = PopFromAbove()) {
    Write(std::move(event));
  }
  FlushAtEndOfTick();
}

// The layer above hands down one answer a step, so what a turn of the loop answers leaves in one
// write once the turn's steps are done, rather than in a system call each.
void ProtocolTCP::FlushAtEndOfTick() {
  if (ProtocolDriver* driver = GetDriver(); !driver) {
    stream_.Flush();
  } else if (!std::exchange(flushPending_, true)) {
    driver->AtEndOfTick(lifetime_.Guard([this] {
      flushPending_ = false;
      stream_.Flush();
    }));
  }
}

void ProtocolTCP::Write(EventPtr event) {
  if (event->GetType() == EVENT_BIN_DATA) {
    stream_.Queue(std::move(event->As<BinDataEvent>().data));
  }
}

}  // namespace velafon
