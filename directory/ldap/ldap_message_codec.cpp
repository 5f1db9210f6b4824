/*
 * Carries LDAP messages in BER between a session and its connection, and turns received ones into
 * LDAPMessageEvents whose code tells the operation. ReadMessage tries to read a frame directly as
 * a search entry, while a message decoded into a value goes through CreateMessageEvent. An event
 * made from an entry builds the value only when TakeMessage asks for it. Input that cannot be
 * decoded is sent up as a TCP error.
 */
#include "directory/ldap/ldap_message_codec.h"

#include <cerrno>
#include <memory>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "core/bin_data_event.h"
#include "core/tcp_event.h"

namespace velafon {
namespace {

uint32_t OperationOf(ASN1View message) {
  const int index = message["protocolOp"].GetSelectedIndex();
  return index == kASN1NoIndex ? LDAPMessageEvent::kNoOperation : index;
}

// Looks the index up once in a message made for it, so that an entry read from octets gets the
// same code as one decoded into a value.
uint32_t SearchResultEntryOperation() {
  static const uint32_t kOperation = [] {
    const ASN1Builder message(kLDAPModule, "LDAPMessage");
    message["protocolOp"].Select("searchResEntry");
    return OperationOf(message.View());
  }();
  return kOperation;
}

}  // namespace

LDAPMessageEvent::LDAPMessageEvent(ASN1ValuePtr message)
    : ASN1MessageEvent(EVENT_LDAP_MESSAGE, std::move(message), OperationOf(message)) {}

LDAPMessageEvent::LDAPMessageEvent(LDAPSearchEntry searchEntry)
    : ASN1MessageEvent(EVENT_LDAP_MESSAGE, nullptr, SearchResultEntryOperation()),
      entry(std::move(searchEntry)) {}

uint32_t LDAPMessageEvent::GetMessageID() const {
  return entry ? entry->GetMessageID() : View()["messageID"].GetInteger().value_or(0);
}

ASN1ValuePtr LDAPMessageEvent::TakeMessage() {
  if (!value && entry) {
    value = entry->DecodeMessage();
  }
  return std::move(value);
}

LDAPMessageCodec::LDAPMessageCodec(ProtocolId sessionId)
    : CProtocolBerMessageCodec({kLDAPModule, "LDAPMessage", EVENT_LDAP_MESSAGE},
                               /*definiteLengths=*/true, "LDAP", sessionId,
                               "LDAP Message Codec for LDAP Session") {}

// A message without an operation is handled like undecodable input, and no event is made of it.
EventPtr LDAPMessageCodec::CreateMessageEvent(ASN1ValuePtr value) {
  // BER lets a SEQUENCE end early.
  if (OperationOf(value) == LDAPMessageEvent::kNoOperation) {
    OnUndecodableInput();
    return nullptr;
  }
  return std::make_unique<LDAPMessageEvent>(std::move(value));
}

EventPtr LDAPMessageCodec::ReadMessage(COctetBuffer& frame) {
  std::optional<LDAPSearchEntry> entry = LDAPSearchEntry::Read(frame);
  return entry ? std::make_unique<LDAPMessageEvent>(std::move(*entry)) : nullptr;
}

void LDAPMessageCodec::OnUndecodableInput() {
  SendUp(std::make_unique<TCPErrorEvent>(EPROTO));
}

void LDAPMessageCodec::OnQueueChanged(EventQueue& queue) {
  // The event is only looked at, and before the base class runs, which may take it off the queue.
  if (const Event* event = queue.Peek(); event && event->GetType() == EVENT_BIN_DATA) {
    octetsReceived_ += event->As<BinDataEvent>().data.size();
  }
  CProtocolBerMessageCodec::OnQueueChanged(queue);
}

}  // namespace velafon
