#pragma once

#include <map>
#include <memory>

#include "core/entity.h"
#include "platform/host_addresses.h"
#include "sip/stack/packet/packet_out.h"

namespace velafon {

class CProtocolConnectionHandler;
class CProtocolSIPConnectionManager;
struct IPAddressPort;

/// Takes in the connections that peers open, and decides where and how each message leaves.
class CEntityConnectionAcceptor final : public Entity {
 public:
  explicit CEntityConnectionAcceptor(CProtocolSIPConnectionManager& transport);

 private:
  enum State : uint32_t { kNull = kFirstState };

  const StateTableEntry* GetStateTable() const override;

  bool OnNull_NewConnection(EventPtr& event);
  bool OnNull_DataFromUpper(EventPtr& event);

  void ConnectAndForward(EventPtr event);
  CProtocolConnectionHandler* OpenConnection(IPAddressPort destination);

  /// Keeps a message whose next hop is named until the name service answers; the user-interface
  /// thread goes on meanwhile.
  void LookUpAndForward(EventPtr event, const CPacketOutSIP2::NamedHost& host);
  void OnLookedUp(const CPacketOutSIP2* key, uint32_t port, std::vector<uint32_t> addresses);

  struct PendingLookUp {
    EventPtr event;
    std::unique_ptr<AddressLookUp> lookUp;
  };

  CProtocolSIPConnectionManager& transport_;
  std::map<const CPacketOutSIP2*, PendingLookUp> lookUps_;
};

}  // namespace velafon
