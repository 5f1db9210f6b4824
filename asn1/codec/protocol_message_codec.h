#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "asn1/codec/decoder.h"
#include "asn1/codec/encoder.h"
#include "asn1/codec/message_event.h"
#include "core/protocol.h"

namespace velafon {

struct BinDataEvent;

/// The layer between a transport and a protocol that works with ASN.1 values. It encodes the
/// `ASN1MessageEvent`s of one type from above and decodes the octets from below, as soon as they
/// are posted; other events pass through.
class CProtocolMessageCodec : public Protocol,
                              private ASN1EncoderListener,
                              private ASN1DecoderListener,
                              private ASN1FrameReader {
 public:
  ~CProtocolMessageCodec() override;

  /// Has every message printed to the log. Failures are logged in any case.
  void EnableMessageLog(std::string_view category);

 protected:
  /// What a decoded message costs its connection's budget for each octet it was decoded from: a
  /// heap profile of H.245 floods shows character strings at four octets a character, and the
  /// other values no larger.
  static constexpr size_t kBudgetCostPerOctet = 4;

  CProtocolMessageCodec(EventType messageType, std::string_view logSource, uint32_t logContext,
                        std::string name);

  /// The event that carries a decoded value up; null drops the value.
  virtual EventPtr CreateMessageEvent(ASN1ValuePtr value) = 0;
  /// The event for the message that fills a received frame, read straight from its octets, which
  /// it may keep; null has the message decoded as a value. It is asked only while messages are not
  /// logged, since the log shows each as a value.
  virtual EventPtr ReadMessage(COctetBuffer& /*frame*/) { return nullptr; }
  /// Where the packets of a message go; by default nowhere in particular, as suits a connection.
  virtual IPAddressPort GetDestination(const ASN1MessageEvent& event) const;
  /// Some received octets could not be decoded. Called after the messages that came with them.
  virtual void OnUndecodableInput() {}
  /// The received octets can no longer be cut into messages, and the layer has dropped them.
  virtual void OnFramingLost() { OnUndecodableInput(); }
  virtual Ref<ASN1Encoder> CreateEncoder() const = 0;
  virtual Ref<ASN1Decoder> CreateDecoder() const = 0;

  /// The sender of the octets that are being decoded.
  IPAddressPort GetReceivedPeer() const { return receivedPeer_; }
  /// The tag of the octets that are being decoded.
  uint32_t GetReceivedTag() const { return receivedTag_; }

  void OnQueueChanged(EventQueue& queue) override;

 private:
  void HandleFromAbove(EventPtr event);
  void HandleFromBelow(EventPtr event);
  bool EncodeMessage(const ASN1TypeBase2* value);
  void SendEncoded(uint32_t tag, IPAddressPort destination);
  void DecodePacket(const BinDataEvent& packet);
  /// The messages that `octets` completed; each is charged its share of them.
  void DeliverDecoded(ASN1Decoder& decoder, size_t octets);
  void TakeDecodedValues(ASN1Decoder& decoder);

  bool ReadFrame(ASN1Decoder& decoder, COctetBuffer& frame) override;

  void OnEncoderEvent(ASN1CodecEvent event, ASN1Encoder& encoder,
                      const ASN1CodecEventData& data) override;
  void OnDecoderEvent(ASN1CodecEvent event, ASN1Decoder& decoder,
                      const ASN1CodecEventData& data) override;
  void LogMessage(std::string_view heading, ASN1View value) const;
  void LogFailure(std::string_view heading, std::string_view dump) const;

  EventType messageType_;
  uint32_t receivedTag_ = 0;
  IPAddressPort receivedPeer_;
  bool decodeFailed_ = false;
  /// The messages of the octets being decoded, in order: a value, or the event read from a frame.
  struct Decoded {
    ASN1ValuePtr value;
    EventPtr event;
  };
  std::vector<Decoded> decoded_;
  Ref<ASN1Encoder> encoder_;
  Ref<ASN1Decoder> decoder_;
  bool logMessages_ = false;
  std::string logCategory_;
  std::string logSource_;
  uint32_t logContext_;
};

/// What a codec layer carries, and how.
struct MessageCodecFormat {
  /// These must outlive the layer, as literals do.
  std::string_view moduleName;
  std::string_view typeName;
  EventType messageType;
  bool tpkt = false;
};

/// A codec layer that speaks aligned PER.
class CProtocolPerMessageCodec : public CProtocolMessageCodec {
 protected:
  CProtocolPerMessageCodec(const MessageCodecFormat& format, std::string_view logSource,
                           uint32_t logContext, std::string name)
      : CProtocolMessageCodec(format.messageType, logSource, logContext, std::move(name)),
        format_(format) {}

 private:
  Ref<ASN1Encoder> CreateEncoder() const override;
  Ref<ASN1Decoder> CreateDecoder() const override;

  MessageCodecFormat format_;
};

/// A codec layer that speaks BER.
class CProtocolBerMessageCodec : public CProtocolMessageCodec {
 protected:
  CProtocolBerMessageCodec(const MessageCodecFormat& format, bool definiteLengths,
                           std::string_view logSource, uint32_t logContext, std::string name)
      : CProtocolMessageCodec(format.messageType, logSource, logContext, std::move(name)),
        format_(format),
        definiteLengths_(definiteLengths) {}

 private:
  Ref<ASN1Encoder> CreateEncoder() const override;
  Ref<ASN1Decoder> CreateDecoder() const override;

  MessageCodecFormat format_;
  bool definiteLengths_;
};

}  // namespace velafon
