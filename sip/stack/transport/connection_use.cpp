/*
 * Holds a use count on a connection handler for as long as the object lives, looking the handler
 * up by id each time.
 */
#include "sip/stack/transport/connection_use.h"

#include "sip/stack/transport/connection_handler.h"

namespace velafon {

Ref<SIPConnectionUse> SIPConnectionUse::Of(ProtocolId connectionId) {
  if (connectionId == 0 || !CProtocolConnectionHandler::Find(connectionId)) {
    return {};
  }
  return MakeRef<SIPConnectionUse>(connectionId);
}

SIPConnectionUse::SIPConnectionUse(ProtocolId connectionId) : connectionId_(connectionId) {
  if (CProtocolConnectionHandler* connection = CProtocolConnectionHandler::Find(connectionId)) {
    connection->AddUse();
  }
}

SIPConnectionUse::~SIPConnectionUse() {
  // The handler may have gone since the constructor ran; then there is no count to take back.
  if (CProtocolConnectionHandler* connection = CProtocolConnectionHandler::Find(connectionId_)) {
    connection->RemoveUse();
  }
}

}  // namespace velafon
