#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "asn1/view.h"
#include "core/protocol.h"
#include "core/protocol_driver.h"
#include "core/protocol_tcp.h"
#include "platform/bytes.h"
#include "platform/message_loop.h"

namespace velafon::test {

/// A server in the test's own process that says whatever its script says.
class ScriptedLDAPServer : public Protocol {
 public:
  /// Gets each request's operation, such as "bindRequest", and "connect" for a new connection.
  using Script = std::function<void(std::string_view operation, uint32_t messageId)>;

  ScriptedLDAPServer(ProtocolDriver& driver, uint16_t port, Script script);
  ~ScriptedLDAPServer() override;

  /// Sends the octets in order behind what is still on its way. A long listing leaves a piece at a
  /// time, as the connection takes it, as a server's would.
  void Send(ByteView octets);
  /// What it keeps of octets that it was given to send and has not yet sent all of.
  double GetUnsentMegabytes() const { return static_cast<double>(waiting_.capacity()) / (1 << 20); }
  /// All that it has handed to its connections so far.
  uint64_t GetSentOctets() const { return sentInAll_; }
  /// Closes the connection, and forgets what it had yet to send.
  void Drop();

  static Bytes Result(uint32_t messageId, std::string_view response, uint32_t resultCode = 0);
  /// A person with the eight attributes of a listing, and with a "sipaddress" if one is given.
  static Bytes Entry(uint32_t messageId, std::string_view email, const std::string& address = {});
  /// The person numbered so with every attribute that the directory browser asks for, as a
  /// directory sends it: about 480 octets, whose e-mail address is "person%06d@example.org".
  static Bytes ListedPerson(uint32_t messageId, int number);

 private:
  void OnFromBelowQueueChanged() override;
  /// Hands the connection the next piece of what waits, once it has written the last.
  void SendWaiting();

  ProtocolDriver& driver_;
  Script script_;
  ProtocolHandle<Protocol> listener_;
  ProtocolHandle<ProtocolTCP> connection_;
  std::unique_ptr<Protocol> codec_;
  Bytes waiting_;
  size_t sent_ = 0;
  uint64_t sentInAll_ = 0;
  MessageLoop::TimerId retry_ = MessageLoop::kNoTimer;
};

}  // namespace velafon::test
