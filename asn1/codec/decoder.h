#pragma once

#include <utility>

#include "asn1/codec/codec.h"
#include "asn1/values/value.h"
#include "core/listener_list.h"

namespace velafon {

class ASN1Decoder;

/// Reads some messages straight from the octets of their frames, for a protocol that receives many
/// of one kind and needs less of them than a value holds.
class ASN1FrameReader {
 public:
  /// True if it has taken the message that fills `frame`, whose octets it may keep; the decoder
  /// then leaves the frame alone. The values queued before it are still in the decoder.
  virtual bool ReadFrame(ASN1Decoder& decoder, COctetBuffer& frame) = 0;

 protected:
  ~ASN1FrameReader() = default;
};

class ASN1DecoderListener {
 public:
  virtual void OnDecoderEvent(ASN1CodecEvent event, ASN1Decoder& decoder,
                              const ASN1CodecEventData& data) = 0;

 protected:
  ~ASN1DecoderListener() = default;
};

/// Cuts received octets into frames, decodes each as one fixed type and queues the values.
class ASN1Decoder : public ASN1Codec {
 public:
  using Values = Queue<ASN1TypeBase2>;

  /// Every message of a frame is queued in order. A frame, or the rest of one, that does not
  /// decode is reported to the listeners and passed over. A framing error
  /// closes the decoder and gives false; the values decoded before it stay queued.
  bool AddData(ByteView data);

  size_t GetValueCount() const { return values_.size(); }
  /// The oldest value; null, with an error, when there is none.
  ASN1ValuePtr GetValue() { return TakeOldest(values_, "GetValue"); }
  const ASN1TypeBase2* PeekValue() const { return values_.empty() ? nullptr : values_[0].get(); }
  Values TakeAllValues() { return std::exchange(values_, {}); }
  std::vector<const ASN1TypeBase2*> CopyAllValues() const { return ListAll(values_); }

  /// Without TPKT, each frame goes to the reader first; null for none.
  void SetFrameReader(ASN1FrameReader* reader) { frameReader_ = reader; }

  void AddListener(ASN1DecoderListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(ASN1DecoderListener* listener) { return listeners_.Remove(listener); }

 protected:
  /// What stands at the front of the input.
  struct Framing {
    enum { kIncomplete, kReady, kFatal } state = kIncomplete;
    size_t headerSize = 0;
    size_t payloadSize = 0;
  };

  ASN1Decoder(std::string_view moduleName, std::string_view typeName, bool tpkt)
      : ASN1Codec(tpkt), moduleName_(moduleName), typeName_(typeName) {}

  /// Looks for a message that has no TPKT header, consuming nothing.
  virtual Framing FindBareFrame(ASN1BerInputStream& input) = 0;
  /// Decodes one message from the front of `octets`; `used` tells how many octets it took.
  virtual ASN1Status DecodeInto(ASN1TypeBase2& value, ByteView octets, size_t& used) const = 0;
  Framing FailFraming(ASN1CodecError error, std::string_view detail);

 private:
  Framing IsDataReady();
  Framing FindTpktFrame();
  void TakeFrame(const Framing& framing);
  ASN1ValuePtr CreateValue();
  ASN1ValuePtr DecodeValue(ByteView octets, size_t& used);
  void Notify(ASN1CodecEvent event, const ASN1CodecEventData& data) override;

  std::string moduleName_;
  std::string typeName_;
  ASN1BerInputStream input_;
  Values values_;
  ASN1FrameReader* frameReader_ = nullptr;
  ListenerList<ASN1DecoderListener> listeners_;
};

/// Without TPKT, each `AddData` is one message.
class ASN1PerDecoder final : public ASN1Decoder {
 public:
  ASN1PerDecoder(std::string_view moduleName, std::string_view typeName, bool tpkt)
      : ASN1Decoder(moduleName, typeName, tpkt) {}

 private:
  Framing FindBareFrame(ASN1BerInputStream& input) override;
  ASN1Status DecodeInto(ASN1TypeBase2& value, ByteView octets, size_t& used) const override;
};

/// Without TPKT, each element is one message and must have a definite length.
class ASN1BerDecoder final : public ASN1Decoder {
 public:
  static constexpr int32_t kMaxContentsLength = 1 << 20;

  ASN1BerDecoder(std::string_view moduleName, std::string_view typeName, bool tpkt)
      : ASN1Decoder(moduleName, typeName, tpkt) {}

 private:
  Framing FindBareFrame(ASN1BerInputStream& input) override;
  ASN1Status DecodeInto(ASN1TypeBase2& value, ByteView octets, size_t& used) const override;
};

}  // namespace velafon
