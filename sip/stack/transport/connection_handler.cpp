#include "sip/stack/transport/connection_handler.h"

#include <algorithm>

#include "core/entity.h"
#include "core/entity_timer.h"
#include "core/local_address.h"
#include "core/options.h"
#include "core/orderly_close.h"
#include "core/tcp_event.h"
#include "core/timer_manager.h"
#include "platform/message_loop.h"
#include "sip/stack/sip_log.h"
#include "sip/stack/transaction/transaction_manager.h"
#include "sip/stack/transport/connection_manager.h"
#include "sip/stack/transport/own_via.h"

namespace velafon {

class CEntityConnectionHandler final : public Entity {
 public:
  explicit CEntityConnectionHandler(CProtocolConnectionHandler& handler)
      : Entity(handler, kNull, {EVENT_SIP_PACKET_OUT, EVENT_TCP, EVENT_BIN_DATA}),
        handler_(handler) {
    RestartIdleTimer();
  }

  // A peer that has sent all it will has a while from the last answer to take the rest, unless a
  // call has yet to give its answers. What it sends meanwhile does not keep the connection.
  void Linger() {
    if (handler_.IsUsedByCall()) {
      return;
    }
    const uint32_t linger = std::min(GetOptions().SIPConnectionIdleTimeout, kLingerMs);
    const uint32_t elapsed = GetTickCount() - lastAnswerTick_;
    // An answer about to be sent still goes out, and starts the linger again. A linger already
    // spent ends at the soonest that the timers allow.
    StartIdleTimer(
        std::max(elapsed < linger ? linger - elapsed : 0, TimerManager::kMinimumTimeout));
  }

 private:
  enum State : uint32_t { kNull = kFirstState };
  enum TimerCode : uint32_t { kIdleTimer = 1 };

  const StateTableEntry* GetStateTable() const override {
    using Self = CEntityConnectionHandler;
    static constexpr StateTableEntry kTable[] = {
        Row<&Self::OnNull_IdleTimeout>(kNull, EVENT_TIMER, kIdleTimer),
        Row<&Self::OnNull_Dropped>(kNull, EVENT_TCP, TCP_EVENT_ERROR),
        Row<&Self::OnNull_Data>(kNull, EVENT_BIN_DATA),
        Row<&Self::OnNull_DataFromUpper>(kNull, EVENT_SIP_PACKET_OUT),
        IgnoreRow(kNull, EVENT_TCP, TCP_EVENT_CONNECT_RESULT),
        MakeStateTableEnd(),
    };
    return kTable;
  }

  bool OnNull_Data(EventPtr& event) {
    if (handler_.IsReadingDone()) {
      return true;
    }
    handler_.OnData(event->As<BinDataEvent>());
    if (handler_.IsReadingDone()) {
      Linger();
    } else {
      RestartIdleTimer();
    }
    return true;
  }

  bool OnNull_DataFromUpper(EventPtr& event) {
    lastAnswerTick_ = GetTickCount();
    RestartIdleTimer();
    if (const Ref<CPacketOutSIP2>& packet = OutgoingPacket(event)) {
      packet->NameLocalAddress(handler_.GetAnnouncedAddress());
      handler_.SendDown(packet->CreateBinData());
    } else {
      LogSIP(LogLevel::kError) << "No packet payload for corresponding message type.";
    }
    return true;
  }

  bool OnNull_Dropped(EventPtr& event) {
    // After a stream that could not be read on, the end of it is still the peer's close.
    if (event->As<TCPErrorEvent>().error != 0) {
      handler_.OnDropped();
    } else if (!handler_.IsPeerClosed()) {
      handler_.OnPeerClosed();
      if (!handler_.IsDead()) {
        RestartIdleTimer();
      }
    }
    return true;
  }

  bool OnNull_IdleTimeout(EventPtr& /*event*/) {
    handler_.Close();
    return true;
  }

  // A peer that has sent all it will is answered for a while yet, but not kept as long as one
  // that may still speak; a call that has yet to give its answers keeps the connection until it
  // lets it go. Octets that make no request do not keep a connection.
  void RestartIdleTimer() {
    const uint32_t idle = GetOptions().SIPConnectionIdleTimeout;
    if (!handler_.IsAwaitingFirstRequest()) {
      const bool lingers = handler_.IsReadingDone() && !handler_.IsUsedByCall();
      StartIdleTimer(lingers ? std::min(idle, kLingerMs) : idle);
    } else if (!idleTimer_.IsRunning()) {
      StartIdleTimer(std::min(idle, CProtocolConnectionHandler::kFirstRequestTimeoutMs));
    }
  }

  // Only its timer ends a connection that its peer keeps, so one that cannot be started, as for a
  // setting below the timers' least time-out, ends it now rather than leaving it for good.
  void StartIdleTimer(uint32_t timeoutMs) {
    if (!idleTimer_.Start(timeoutMs)) {
      LogSIP(LogLevel::kError) << "No idle timer for the TCP connection from "
                               << handler_.GetRemoteAddress().ToTextWithPort() << ": closing it";
      handler_.Close();
    }
  }

  CProtocolConnectionHandler& handler_;
  EntityTimer idleTimer_{*this, kIdleTimer};
  uint32_t lastAnswerTick_ = GetTickCount();
};

CProtocolConnectionHandler::CProtocolConnectionHandler(std::unique_ptr<ProtocolTCP> tcp,
                                                       bool accepted, std::string name)
    : SIPSocketOwner(std::move(tcp), std::move(name)),
      addresses_{GetSocketProtocol().GetLocalIPAddress(), GetSocketProtocol().GetPeerIPAddress()},
      accepted_(accepted) {
  parser_.SetSink(*this);
  GetSocketProtocol().SetAcceptEnabled(false);
  if (LogStream log = LogConnection()) {
    log << "CProtocolConnectionHandler::CProtocolConnectionHandler: \n\tGetClientAddress: "
        << addresses_.local.ToShortTextWithPort()
        << "\n\tGetClientRemoteAddress: " << addresses_.remote.ToShortTextWithPort()
        << "\n\tGetAddress: " << GetSocketProtocol().GetListeningIPAddress().ToShortTextWithPort();
  }
  entity_ = &AddEntity<CEntityConnectionHandler>(*this);
}

CProtocolConnectionHandler* CProtocolConnectionHandler::Find(ProtocolId connectionId) {
  auto* connection = dynamic_cast<CProtocolConnectionHandler*>(FindById(connectionId));
  return connection && !connection->IsDead() ? connection : nullptr;
}

// What the peer sent before its close has been parsed, so each of its requests already holds the
// connection for its answers.
void CProtocolConnectionHandler::OnPeerClosed() {
  readingDone_ = true;
  peerClosed_ = true;
  if (IsInUse()) {
    if (LogStream log = LogConnection()) {
      log << "Connection closed by the peer, kept for its answers: " << addresses_.ToText();
    }
  } else {
    if (LogStream log = LogConnection()) {
      log << "Connection closed by the peer: " << addresses_.ToText();
    }
    Close();
  }
}

void CProtocolConnectionHandler::OnDropped() {
  if (LogStream log = LogConnection()) {
    log << "Connection dropped: \t(saved) " << addresses_.ToText() << "\n\t(actual) "
        << GetSocketProtocol().GetLocalIPAddress().ToText() << " and "
        << GetSocketProtocol().GetPeerIPAddress().ToText();
  }
  Close();
}

void CProtocolConnectionHandler::OnCallsDone() {
  if (!IsInUse()) {
    OnUsesDone();
  }
}

void CProtocolConnectionHandler::AddUse() {
  if (useCount_++ == 0 && callCount_ == 0) {
    if (CProtocolSIPConnectionManager* transport = CProtocolSIPConnectionManager::GetInstance()) {
      transport->OnConnectionUsed(*this);
    }
  }
}

void CProtocolConnectionHandler::RemoveUse() {
  if (--useCount_ == 0 && callCount_ == 0) {
    OnUsesDone();
  }
}

void CProtocolConnectionHandler::OnUsesDone() {
  if (peerClosed_) {
    Close();
  } else if (readingDone_) {
    entity_->Linger();
  } else if (CProtocolSIPConnectionManager* transport =
                 CProtocolSIPConnectionManager::GetInstance()) {
    // It is the idle cap's to judge again, as a connection that has just carried a message.
    transport->OnConnectionReleased(*this);
  }
}

void CProtocolConnectionHandler::TakeInArrived() {
  GetSocketProtocol().TakeInArrived();
  while (!IsDead() && !GetFromBelowQueue().IsEmpty()) {
    StepFromBelow();
  }
}

void CProtocolConnectionHandler::OnData(BinDataEvent& piece) {
  // After a message that cannot be read there is no telling where the next one starts.
  if (!readingDone_) {
    parser_.ProcessBinData(piece);
  }
}

bool CProtocolConnectionHandler::OnEventInParser(bool error) {
  if (error) {
    // The requests that came before it in the stream are answered first, as when the peer has
    // closed its side.
    if (carriedRequest_) {
      LogConnection()
          << "Error in stream parser for TCP connection. Reading no more, keeping connection "
             "for its answers: "
          << addresses_.ToText();
      readingDone_ = true;
    } else {
      LogConnection() << "Error in stream parser for TCP connection. Dropping connection: "
                      << addresses_.ToText();
      Close();
    }
    return false;
  }
  std::unique_ptr<CPacketSIP2> packet = parser_.MakePacket();
  parser_.Reset(/*clearStreamBuffer=*/false);
  if (!CheckVia(*packet)) {
    LogConnection(LogLevel::kNotice)
        << "Erroneous packet via normal connection: " << addresses_.ToText();
    return false;
  }
  packet->m_nConnectionId = GetId();
  carriedRequest_ = carriedRequest_ || !packet->IsResponse();
  // A caller's connection that came in a churn is logged from its INVITE on, as the call is.
  if (!packet->IsResponse() && packet->IsINVITE()) {
    GetSocketProtocol().SetLogged(true);
  }
  if (CProtocolSIPConnectionManager* transport = CProtocolSIPConnectionManager::GetInstance()) {
    transport->OnConnectionUsed(*this);
  }
  CProtocolSIPTransactionManager::OnPacketFromTransport(
      std::make_unique<CSIPPacketInEvent>(std::move(packet), addresses_));
  return true;
}

LogStream CProtocolConnectionHandler::LogConnection(LogLevel level) const {
  return GetSocketProtocol().IsLogged() ? LogSIP(level) : LogStream();
}

bool CProtocolConnectionHandler::CheckVia(CPacketSIP2& packet) const {
  const CViaParm* via = packet.GetTopVia();
  if (!via) {
    return false;
  }
  if (packet.IsResponse()) {
    return IsOwnVia(*via, GetAnnouncedAddress());
  }
  if (via->m_sentBy.m_host.GetIPAddress() != packet.GetSource().address) {
    packet.AddReceivedParameter();
  }
  return true;
}

IPAddressPort CProtocolConnectionHandler::GetAnnouncedAddress() const {
  return GetLocalTransportAddressOn(GetSocketProtocol().GetLocalIPAddress(), addresses_.remote);
}

bool CProtocolConnectionHandler::MatchesDestination(CPacketOutSIP2& packet) const {
  const IPAddressPort destination = packet.GetDestination();
  // A peer that no longer sends could not answer a request of ours.
  return packet.m_nConnectionId == GetId() ||
         (!readingDone_ && destination.address != 0 && destination == addresses_.remote);
}

// The answers to a read's requests come down one by one as their transactions give them. Were they
// taken one a step, a tick's passes would carry only a few of them to the socket, and the rest
// would wait for later ticks, each with a write of its own. What the peer sees and its order stay.
void CProtocolConnectionHandler::Step() {
  for (size_t waiting = GetFromAboveQueue().GetCount(); waiting > 1; --waiting) {
    StepFromAbove();
  }
  Protocol::Step();
}

void CProtocolConnectionHandler::Close() {
  if (CProtocolSIPConnectionManager* transport = CProtocolSIPConnectionManager::GetInstance()) {
    transport->RemoveConnection(GetId());
  }
  Unlink(/*up=*/true, /*down=*/false);
  MarkDead();
}

}  // namespace velafon
