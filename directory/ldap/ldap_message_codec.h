#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "asn1/codec/protocol_message_codec.h"
#include "directory/ldap/ldap_search_entry.h"

namespace velafon {

/// An LDAPMessage. Its code is the index of its operation in protocolOp. An entry of a listing
/// usually comes read straight from its octets, without a value.
struct LDAPMessageEvent : ASN1MessageEvent {
  static constexpr uint32_t kNoOperation = 0xF000;

  explicit LDAPMessageEvent(ASN1ValuePtr message);
  explicit LDAPMessageEvent(LDAPSearchEntry entry);

  uint32_t GetMessageID() const;
  /// The message as a value; an entry that was read is decoded for it.
  ASN1ValuePtr TakeMessage();

  std::optional<LDAPSearchEntry> entry;
};

/// The layer between an LDAP session and its connection. What cannot be decoded goes up as the end
/// of the connection, because an answer that the session waits for may be lost in it (RFC 2251
/// section 4.1.1).
class LDAPMessageCodec : public CProtocolBerMessageCodec {
 public:
  explicit LDAPMessageCodec(ProtocolId sessionId);

  uint64_t GetOctetsReceived() const { return octetsReceived_; }

 private:
  EventPtr CreateMessageEvent(ASN1ValuePtr value) override;
  EventPtr ReadMessage(COctetBuffer& frame) override;
  void OnUndecodableInput() override;
  void OnQueueChanged(EventQueue& queue) override;

  uint64_t octetsReceived_ = 0;
};

}  // namespace velafon
