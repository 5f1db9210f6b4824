#include "h323/q931/protocol_h225_message_codec.h"

#include <cerrno>
#include <memory>
#include <utility>

#include "asn1/codec/tpkt.h"
#include "core/bin_data_event.h"
#include "core/log.h"
#include "core/tcp_event.h"
#include "h323/q931/message.h"

namespace velafon {

ProtocolH225MessageCodec::ProtocolH225MessageCodec(std::string_view logSource, uint32_t logContext,
                                                   std::string name)
    : Protocol(std::move(name)), logSource_(logSource), logContext_(logContext) {}

EventPtr ProtocolH225MessageCodec::FilterEvent(EventPtr event, bool fromAbove) {
  if (fromAbove && event->GetType() == EVENT_Q931_MESSAGE) {
    return Encode(event->As<Q931Message>());
  }
  if (!fromAbove && event->GetType() == EVENT_BIN_DATA) {
    Decode(event->As<BinDataEvent>());
    return nullptr;
  }
  return event;
}

EventPtr ProtocolH225MessageCodec::Encode(const Q931Message& message) const {
  LogMessage("Sending message:", message);
  std::optional<Bytes> frame = MakeTpktFrame(message.Encode());
  if (!frame) {
    return nullptr;
  }
  auto packet = std::make_unique<BinDataEvent>(std::move(*frame));
  packet->SetTag(message.GetTag());
  return packet;
}

void ProtocolH225MessageCodec::Decode(const BinDataEvent& packet) {
  if (framingLost_) {
    return;
  }
  reassembly_.AppendOctets(packet.data);
  for (ASN1BitInputStream payload; ReadTpktFrame(reassembly_, payload); payload = {}) {
    if (Q931MessagePtr message = Q931Message::Decode(payload.GetOctets())) {
      LogMessage("Received message:", *message);
      SendUpTagged(std::move(message), packet.GetTag());
    }
  }
  const std::optional<TpktHeader> next = PeekTpktHeader(reassembly_);
  if (next && (next->version != kTpktVersion || next->length < kTpktHeaderSize)) {
    framingLost_ = true;
    reassembly_ = {};
    SendUpTagged(std::make_unique<TCPErrorEvent>(EPROTO), packet.GetTag());
  }
}

void ProtocolH225MessageCodec::SendUpTagged(EventPtr event, uint32_t tag) {
  event->SetTag(tag);
  SendUp(std::move(event));
}

void ProtocolH225MessageCodec::LogMessage(std::string_view heading,
                                          const Q931Message& message) const {
  if (logCategory_.empty()) {
    return;
  }
  if (LogStream log; log.Open(logCategory_, LogLevel::kInfo, logSource_, logContext_)) {
    log << heading << NewLine;
    message.Dump(log);
  }
}

}  // namespace velafon
