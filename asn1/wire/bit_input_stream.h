#pragma once

#include <cstdint>
#include <optional>

#include "asn1/wire/bit_stream.h"

namespace velafon {

/// A bit stream that is read from. A read that finds too few bits gives nothing and moves nothing.
class ASN1BitInputStream : public ASN1BitStream {
 public:
  static constexpr int kMaxDepth = 64;

  /// Counts one level of nesting while it lives; false when the input nests deeper than allowed.
  class Nesting {
   public:
    explicit Nesting(ASN1BitInputStream& stream) : depth_(++stream.depth_) {}
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    ~Nesting() { --depth_; }

    explicit operator bool() const { return depth_ <= kMaxDepth; }

   private:
    int& depth_;
  };

  ASN1BitInputStream() = default;
  /// `depth` is that of the stream out of which the octets were taken.
  explicit ASN1BitInputStream(ByteView octets, int depth = 0);

  std::optional<bool> ReadBit();
  /// Up to 32 bits as a number, the first bit the most significant.
  std::optional<uint32_t> ReadNumber(unsigned bitCount);
  /// Packed from the top of the first octet; the rest of the last octet is zero.
  std::optional<Bytes> ReadBits(size_t count);
  std::optional<uint8_t> ReadOctet();
  std::optional<Bytes> ReadOctets(size_t count);
  std::optional<COctetBuffer> ReadOctetBuffer(size_t count) { return ReadOctets(count); }
  /// False also for a count of 0.
  bool CopyOctetsTo(ASN1BitStream& target, size_t count);
  void AlignRead() { readPosition_ = OctetsForBits(readPosition_) * 8; }

  /// Frees the octets before the read position and before every saved position.
  void DiscardConsumed();

  size_t GetOctetsLeft() const { return GetBitsLeft() / 8; }
  ASN1BitPosition GetReadPosition() const { return readPosition_; }
  /// Goes back to a position taken since the last `DiscardConsumed`.
  void Rewind(ASN1BitPosition position) { readPosition_ = position; }
  int GetDepth() const { return depth_; }

 private:
  uint32_t TakeNumber(unsigned bitCount);

  int depth_ = 0;
};

/// The stream from which values decode themselves in aligned PER.
class ASN1PerInputStream : public ASN1BitInputStream {
 public:
  using ASN1BitInputStream::ASN1BitInputStream;
};

}  // namespace velafon
