#include "asn1/codec/protocol_message_codec.h"

#include <utility>

#include "asn1/module_registry.h"
#include "core/bin_data_event.h"
#include "core/log.h"

namespace velafon {

CProtocolMessageCodec::CProtocolMessageCodec(EventType messageType, std::string_view logSource,
                                             uint32_t logContext, std::string name)
    : Protocol(std::move(name)),
      messageType_(messageType),
      logSource_(logSource),
      logContext_(logContext) {}

CProtocolMessageCodec::~CProtocolMessageCodec() {
  if (encoder_) {
    encoder_->Close();
  }
  if (decoder_) {
    decoder_->Close();
  }
}

void CProtocolMessageCodec::EnableMessageLog(std::string_view category) {
  logMessages_ = true;
  logCategory_ = category;
}

IPAddressPort CProtocolMessageCodec::GetDestination(const ASN1MessageEvent& /*event*/) const {
  return {};
}

void CProtocolMessageCodec::OnQueueChanged(EventQueue& queue) {
  EventPtr event = queue.Pop();
  if (!event) {
    return;
  }
  const ConnectionBudget::Scope scope(event->GetBudget());
  if (&queue == &GetFromAboveQueue()) {
    HandleFromAbove(std::move(event));
  } else {
    HandleFromBelow(std::move(event));
  }
}

void CProtocolMessageCodec::HandleFromAbove(EventPtr event) {
  if (event->GetType() != messageType_) {
    SendDown(std::move(event));
    return;
  }
  const auto& message = event->As<ASN1MessageEvent>();
  if (EncodeMessage(message.value.get())) {
    SendEncoded(message.GetTag(), GetDestination(message));
  }
}

void CProtocolMessageCodec::HandleFromBelow(EventPtr event) {
  if (event->GetType() == EVENT_BIN_DATA) {
    DecodePacket(event->As<BinDataEvent>());
  } else {
    SendUp(std::move(event));
  }
}

bool CProtocolMessageCodec::EncodeMessage(const ASN1TypeBase2* value) {
  if (value == nullptr) {
    return false;
  }
  if (!encoder_) {
    encoder_ = CreateEncoder();
    encoder_->AddListener(this);
  }
  LogMessage("Encoding message:", value);
  return encoder_->Encode(value);
}

void CProtocolMessageCodec::SendEncoded(uint32_t tag, IPAddressPort destination) {
  for (const std::unique_ptr<COctetBuffer>& octets : encoder_->TakeAllPackets()) {
    auto packet = std::make_unique<BinDataEvent>(std::move(*octets), destination);
    packet->SetTag(tag);
    SendDown(std::move(packet));
  }
}

void CProtocolMessageCodec::DecodePacket(const BinDataEvent& packet) {
  if (!decoder_) {
    decoder_ = CreateDecoder();
    decoder_->AddListener(this);
    decoder_->SetFrameReader(this);
  }
  receivedPeer_ = packet.peer;
  receivedTag_ = packet.GetTag();
  // A framing error makes the layer drop its decoder, whose earlier messages are still good.
  const Ref<ASN1Decoder> decoder = decoder_;
  decodeFailed_ = false;
  const bool framed = decoder->AddData(packet.data);
  DeliverDecoded(*decoder, packet.data.size());
  if (!framed) {
    OnFramingLost();
  } else if (decodeFailed_) {
    OnUndecodableInput();
  }
}

void CProtocolMessageCodec::DeliverDecoded(ASN1Decoder& decoder, size_t octets) {
  TakeDecodedValues(decoder);
  std::vector<Decoded> messages = std::exchange(decoded_, {});
  for (Decoded& message : messages) {
    EventPtr event =
        message.event ? std::move(message.event) : CreateMessageEvent(std::move(message.value));
    if (event) {
      event->SetTag(receivedTag_);
      event->AddToCharge(kBudgetCostPerOctet * octets / messages.size());
      SendUp(std::move(event));
    }
  }
}

void CProtocolMessageCodec::TakeDecodedValues(ASN1Decoder& decoder) {
  for (ASN1ValuePtr& value : decoder.TakeAllValues()) {
    decoded_.push_back({.value = std::move(value)});
  }
}

bool CProtocolMessageCodec::ReadFrame(ASN1Decoder& decoder, COctetBuffer& frame) {
  EventPtr event = logMessages_ ? nullptr : ReadMessage(frame);
  if (!event) {
    return false;
  }
  TakeDecodedValues(decoder);
  decoded_.push_back({.event = std::move(event)});
  return true;
}

void CProtocolMessageCodec::OnEncoderEvent(ASN1CodecEvent event, ASN1Encoder& encoder,
                                           const ASN1CodecEventData& data) {
  if (event == ASN1CodecEvent::kClosed) {
    encoder.RemoveListener(this);
    encoder_ = nullptr;
  } else if (event == ASN1CodecEvent::kError) {
    LogFailure("Failed to encode message:", ASN1View(data.value).Print());
  }
}

void CProtocolMessageCodec::OnDecoderEvent(ASN1CodecEvent event, ASN1Decoder& decoder,
                                           const ASN1CodecEventData& data) {
  if (event == ASN1CodecEvent::kClosed) {
    decoder.RemoveListener(this);
    decoder_ = nullptr;
  } else if (event == ASN1CodecEvent::kError) {
    decodeFailed_ = true;
    std::string dump;
    AppendHexDump(dump, *data.octets);
    LogFailure("Failed to decode message:", dump);
  } else {
    LogMessage("Message decoded:", data.value);
  }
}

void CProtocolMessageCodec::LogMessage(std::string_view heading, ASN1View value) const {
  LogStream log;
  if (logMessages_ && log.Open(logCategory_, LogLevel::kInfo, logSource_, logContext_)) {
    log << heading << '\n' << value.Print();
  }
}

void CProtocolMessageCodec::LogFailure(std::string_view heading, std::string_view dump) const {
  Log(LogLevel::kError, logSource_, logContext_) << heading << '\n' << dump;
}

Ref<ASN1Encoder> CProtocolPerMessageCodec::CreateEncoder() const {
  return ASN1ModuleRegistry::CreatePerEncoder(format_.tpkt);
}

Ref<ASN1Decoder> CProtocolPerMessageCodec::CreateDecoder() const {
  return ASN1ModuleRegistry::CreatePerDecoder(format_.moduleName, format_.typeName, format_.tpkt);
}

Ref<ASN1Encoder> CProtocolBerMessageCodec::CreateEncoder() const {
  return ASN1ModuleRegistry::CreateBerEncoder(definiteLengths_, format_.tpkt);
}

Ref<ASN1Decoder> CProtocolBerMessageCodec::CreateDecoder() const {
  return ASN1ModuleRegistry::CreateBerDecoder(format_.moduleName, format_.typeName, format_.tpkt);
}

}  // namespace velafon
