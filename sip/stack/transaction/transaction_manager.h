#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/protocol.h"
#include "sip/stack/packet/packet_events.h"

namespace velafon {

class CProtocolSIPConnectionManager;
class CProtocolSIPTransaction;

/// The transaction layer (RFC 3261, 17). It takes each message to its transaction, makes one for
/// each new request, and owns the transport below. What the transactions send up passes through it.
class CProtocolSIPTransactionManager final : public Protocol {
 public:
  explicit CProtocolSIPTransactionManager(std::string name);

  /// Null unless there is one that runs.
  static CProtocolSIPTransactionManager* GetInstance();

  void Initialize() override;
  void OnDetach() override;

  /// The ways in from below and from above. Without a manager the message is dropped.
  static void OnPacketFromTransport(std::unique_ptr<CSIPPacketInEvent> event);
  static void SendPacket(Ref<CPacketOutSIP2> packet, SIPPacketOutCode code = kSIPPacketNormal);

 private:
  void RouteIncoming(std::unique_ptr<CSIPPacketInEvent> event);
  void RouteOutgoing(std::unique_ptr<CSIPPacketOutEvent> event);
  CProtocolSIPTransaction& AddTransaction(const SIPMessage& request, bool isClient);

  ProtocolHandle<CProtocolSIPConnectionManager> transport_;
  std::vector<ProtocolHandle<CProtocolSIPTransaction>> transactions_;
};

}  // namespace velafon
