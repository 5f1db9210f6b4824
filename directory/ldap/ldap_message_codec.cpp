#include "directory/ldap/ldap_message_codec.h"

#include <cerrno>
#include <memory>

#include "asn1/built_in_modules.h"
#include "core/bin_data_event.h"
#include "core/tcp_event.h"

namespace velafon {
namespace {

uint32_t OperationOf(ASN1View message) {
  const int index = message["protocolOp"].GetSelectedIndex();
  return index == kASN1NoIndex ? LDAPMessageEvent::kNoOperation : index;
}

}  // namespace

LDAPMessageEvent::LDAPMessageEvent(ASN1ValuePtr message)
    : ASN1MessageEvent(EVENT_LDAP_MESSAGE, std::move(message), OperationOf(message)) {}

LDAPMessageCodec::LDAPMessageCodec(ProtocolId sessionId)
    : CProtocolBerMessageCodec({kLDAPModule, "LDAPMessage", EVENT_LDAP_MESSAGE},
                               /*definiteLengths=*/true, "LDAP", sessionId,
                               "LDAP Message Codec for LDAP Session") {}

EventPtr LDAPMessageCodec::CreateMessageEvent(ASN1ValuePtr value) {
  // BER lets a SEQUENCE end early.
  if (OperationOf(value) == LDAPMessageEvent::kNoOperation) {
    OnUndecodableInput();
    return nullptr;
  }
  return std::make_unique<LDAPMessageEvent>(std::move(value));
}

void LDAPMessageCodec::OnUndecodableInput() {
  SendUp(std::make_unique<TCPErrorEvent>(EPROTO));
}

void LDAPMessageCodec::OnQueueChanged(EventQueue& queue) {
  if (const Event* event = queue.Peek(); event && event->GetType() == EVENT_BIN_DATA) {
    octetsReceived_ += event->As<BinDataEvent>().data.size();
  }
  CProtocolBerMessageCodec::OnQueueChanged(queue);
}

}  // namespace velafon
