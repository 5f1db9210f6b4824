/*
 * Feeds datagrams from the UDP socket to a stream parser and passes the packets it completes up to
 * the transaction manager. Socket events reach an entity with a single state, which hands the data
 * to the handler; the parser then calls back into OnEventInParser with a packet or an error. A
 * packet goes up only after its Via has been checked, and a badly framed request is answered from
 * here. A failed send is led by its cookie to the transaction it belongs to.
 */
#include "sip/stack/transport/udp_handler.h"

#include "core/entity.h"
#include "core/local_address.h"
#include "core/options.h"
#include "core/socket_error_event.h"
#include "sip/stack/packet/builders.h"
#include "sip/stack/sip_core.h"
#include "sip/stack/sip_log.h"
#include "sip/stack/transaction/transaction.h"
#include "sip/stack/transaction/transaction_manager.h"
#include "sip/stack/transport/own_via.h"

namespace velafon {
namespace {

class CEntityUDPHandler final : public Entity {
 public:
  explicit CEntityUDPHandler(CProtocolUDPHandler& handler)
      : Entity(handler, kNull, {EVENT_BIN_DATA, EVENT_SOCKET_ERROR}), handler_(handler) {}

 private:
  enum State : uint32_t { kNull = kFirstState };

  const StateTableEntry* GetStateTable() const override {
    static constexpr StateTableEntry kTable[] = {
        Row<&CEntityUDPHandler::OnNull_Data>(kNull, EVENT_BIN_DATA),
        Row<&CEntityUDPHandler::OnNull_SendFailed>(kNull, EVENT_SOCKET_ERROR, kSocketSendFailed),
        IgnoreRow(kNull, EVENT_SOCKET_ERROR, kSocketReceiveFailed),
        MakeStateTableEnd(),
    };
    return kTable;
  }

  bool OnNull_Data(EventPtr& event) {
    handler_.OnData(event->As<BinDataEvent>());
    return true;
  }

  bool OnNull_SendFailed(EventPtr& event) {
    // The transaction may have ended before the error arrives; then there is nobody left to tell.
    if (auto* transaction = CProtocolSIPTransaction::Find(event->As<SocketErrorEvent>().cookie)) {
      transaction->OnTransportError();
    }
    return true;
  }

  CProtocolUDPHandler& handler_;
};

}  // namespace

CProtocolUDPHandler::CProtocolUDPHandler(std::string name)
    : SIPSocketOwner(
          std::make_unique<ProtocolUDP>(GetOptions().SIPUDPPort, "SIP UDP Handler Protocol",
                                        /*reportErrors=*/true),
          std::move(name)) {
  parser_.SetSink(*this);
  AddEntity<CEntityUDPHandler>(*this);
}

bool CProtocolUDPHandler::OnEventInParser(bool error) {
  if (error) {
    LogSIP() << "CProtocolUDPHandler::OnEventInParser: Error " << parser_.GetErrorText();
    if (std::unique_ptr<CPacketSIP2> request = parser_.TakeBadlyFramedRequest()) {
      RefuseBadlyFramed(*request);
    }
  }
  const bool accepted = !error && PassUp(parser_.MakePacket());
  // A datagram stands alone, so no leftover octets may run into the next one. The reset comes last
  // because the steps above still take the packet, the request and the error text from the parser.
  parser_.Reset(/*clearStreamBuffer=*/true);
  return accepted;
}

bool CProtocolUDPHandler::PassUp(std::unique_ptr<CPacketSIP2> packet) {
  if (!CheckVia(*packet)) {
    LogSIP(LogLevel::kNotice) << "Erroneous packet via UDP";
    LogSIP(LogLevel::kNotice) << "Reason: " << parser_.GetErrorText();
    return false;
  }
  CProtocolSIPTransactionManager::OnPacketFromTransport(
      std::make_unique<CSIPPacketInEvent>(std::move(packet)));
  return true;
}

// Without a transaction: a copy of the request fails the same way and gets the same answer.
void CProtocolUDPHandler::RefuseBadlyFramed(CPacketSIP2& request) {
  // This has to come before the response is built, since it may add the received parameter to the
  // request. A request without a Via gets no answer.
  if (CheckVia(request)) {
    CProtocolSIPTransactionManager::SendPacket(
        MakeSIPResponse(request, kSIPBadRequest, CProtocolSIPCore::MakeTag()));
  }
}

bool CProtocolUDPHandler::CheckVia(CPacketSIP2& packet) {
  const CViaParm* via = packet.GetTopVia();
  if (!via) {
    LogSIP(LogLevel::kNotice) << "Via Header is missing";
    return false;
  }
  if (packet.IsResponse()) {
    return IsOwnVia(*via, GetLocalTransportAddressFor(packet.GetSource()));
  }
  const IPAddressPort sentBy{via->m_sentBy.m_host.GetIPAddress(), via->m_sentBy.GetPort()};
  // A different port is enough, as behind a NAT that changes only the port.
  if (sentBy != packet.GetSource()) {
    packet.AddReceivedParameter();
  }
  return true;
}

}  // namespace velafon
