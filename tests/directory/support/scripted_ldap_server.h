#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "asn1/view.h"
#include "core/protocol.h"
#include "core/protocol_driver.h"
#include "core/protocol_tcp.h"
#include "platform/bytes.h"

namespace velafon::test {

/// A server in the test's own process that says whatever its script says.
class ScriptedLDAPServer : public Protocol {
 public:
  /// Gets each request's operation, such as "bindRequest", and "connect" for a new connection.
  using Script = std::function<void(std::string_view operation, uint32_t messageId)>;

  ScriptedLDAPServer(ProtocolDriver& driver, uint16_t port, Script script);
  ~ScriptedLDAPServer() override;

  void Send(ByteView octets);
  void Drop() { connection_.MarkDeadAndForget(); }

  static Bytes Result(uint32_t messageId, std::string_view response, uint32_t resultCode = 0);
  /// A person with the eight attributes of a listing, and with a "sipaddress" if one is given.
  static Bytes Entry(uint32_t messageId, std::string_view email, const std::string& address = {});

 private:
  void OnFromBelowQueueChanged() override;

  ProtocolDriver& driver_;
  Script script_;
  ProtocolHandle<Protocol> listener_;
  ProtocolHandle<ProtocolTCP> connection_;
  std::unique_ptr<Protocol> codec_;
};

}  // namespace velafon::test
