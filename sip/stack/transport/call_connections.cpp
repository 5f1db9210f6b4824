/*
 * Counts a call once on each TCP connection it uses, and hands all of them back together when the
 * last reference to this object goes.
 */
#include "sip/stack/transport/call_connections.h"

#include <algorithm>

#include "sip/stack/transport/connection_handler.h"
#include "sip/stack/transport/connection_manager.h"

namespace velafon {

SIPCallConnections::~SIPCallConnections() {
  CProtocolSIPConnectionManager::ReleaseConnections(connectionIds_);
}

void SIPCallConnections::Add(ProtocolId connectionId) {
  CProtocolConnectionHandler* connection = CProtocolConnectionHandler::Find(connectionId);
  // A connection that no longer exists is not recorded, and a repeated id is not counted again:
  // adding 5 twice calls AddCall once.
  if (connection && std::ranges::find(connectionIds_, connectionId) == connectionIds_.end()) {
    connectionIds_.push_back(connectionId);
    connection->AddCall();
    if (CProtocolSIPConnectionManager* transport = CProtocolSIPConnectionManager::GetInstance()) {
      transport->OnConnectionUsed(*connection);
    }
  }
}

}  // namespace velafon
