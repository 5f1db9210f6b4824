#pragma once

#include "core/entity.h"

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

  CProtocolSIPConnectionManager& transport_;
};

}  // namespace velafon
