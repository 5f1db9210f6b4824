#pragma once

#include <utility>

#include "asn1/codec/codec.h"
#include "asn1/status.h"
#include "core/listener_list.h"

namespace velafon {

class ASN1Encoder;

class ASN1EncoderListener {
 public:
  virtual void OnEncoderEvent(ASN1CodecEvent event, ASN1Encoder& encoder,
                              const ASN1CodecEventData& data) = 0;

 protected:
  ~ASN1EncoderListener() = default;
};

/// Turns values into packets, each in a TPKT frame if asked, and queues them.
class ASN1Encoder : public ASN1Codec {
 public:
  using Packets = Queue<COctetBuffer>;

  /// A failure is reported to the listeners and does not close the encoder.
  bool Encode(const ASN1TypeBase2* value);

  size_t GetPacketCount() const { return packets_.size(); }
  /// The oldest packet; null, with an error, when there is none.
  std::unique_ptr<COctetBuffer> GetPacket() { return TakeOldest(packets_, "GetPacket"); }
  const COctetBuffer* PeekPacket() const { return packets_.empty() ? nullptr : packets_[0].get(); }
  Packets TakeAllPackets() { return std::exchange(packets_, {}); }
  std::vector<const COctetBuffer*> CopyAllPackets() const { return ListAll(packets_); }

  void AddListener(ASN1EncoderListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(ASN1EncoderListener* listener) { return listeners_.Remove(listener); }

 protected:
  using ASN1Codec::ASN1Codec;

  virtual ASN1Result<Bytes> EncodeValue(const ASN1TypeBase2& value) const = 0;

 private:
  ASN1Result<Bytes> MakePacket(const ASN1TypeBase2& value) const;
  void Notify(ASN1CodecEvent event, const ASN1CodecEventData& data) override;

  Packets packets_;
  ListenerList<ASN1EncoderListener> listeners_;
};

class ASN1PerEncoder final : public ASN1Encoder {
 public:
  explicit ASN1PerEncoder(bool tpkt) : ASN1Encoder(tpkt) {}

 private:
  ASN1Result<Bytes> EncodeValue(const ASN1TypeBase2& value) const override;
};

class ASN1BerEncoder final : public ASN1Encoder {
 public:
  ASN1BerEncoder(bool definiteLengths, bool tpkt)
      : ASN1Encoder(tpkt), definiteLengths_(definiteLengths) {}

 private:
  ASN1Result<Bytes> EncodeValue(const ASN1TypeBase2& value) const override;

  bool definiteLengths_;
};

}  // namespace velafon
