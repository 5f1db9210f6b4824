#pragma once

#include <cstdint>
#include <utility>

#include "asn1/codec/protocol_message_codec.h"

namespace velafon {

/// An LDAPMessage. Its code is the index of its operation in protocolOp.
struct LDAPMessageEvent : ASN1MessageEvent {
  static constexpr uint32_t kNoOperation = 0xF000;

  explicit LDAPMessageEvent(ASN1ValuePtr message);

  ASN1ValuePtr TakeMessage() { return std::move(value); }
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
  void OnUndecodableInput() override;
  void OnQueueChanged(EventQueue& queue) override;

  uint64_t octetsReceived_ = 0;
};

}  // namespace velafon
