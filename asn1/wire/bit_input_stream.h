#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "asn1/wire/bit_stream.h"

namespace velafon {

/// A bit stream that is read from. A read that finds too few bits gives nothing and moves nothing.
class ASN1BitInputStream : public ASN1BitStream {
 public:
  static constexpr int kMaxDepth = 64;
  /// Values that take no bits, such as NULLs in a list, that one input may hold in all; the input
  /// does not pay for them, so nothing else bounds their number.
  static constexpr size_t kMaxFreeValues = 65536;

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
  explicit ASN1BitInputStream(ByteView octets);
  /// For octets taken out of `outer`, whose nesting and free values they go on counting.
  ASN1BitInputStream(ByteView octets, const ASN1BitInputStream& outer);

  std::optional<bool> ReadBit();
  /// Up to 32 bits as a number, the first bit the most significant.
  std::optional<uint32_t> ReadNumber(unsigned bitCount);
  /// Packed from the top of the first octet; the rest of the last octet is zero.
  std::optional<Bytes> ReadBits(size_t count);
  std::optional<uint8_t> ReadOctet();
  std::optional<Bytes> ReadOctets(size_t count);
  /// The next octets where they lie, valid until the stream next changes. Nothing also when the
  /// read position is not on an octet boundary.
  std::optional<ByteView> ReadOctetsInPlace(size_t count);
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
  /// Counts a value that took no bits; false once there were too many.
  bool TakeFreeValue() { return ++*freeValues_ <= kMaxFreeValues; }

 private:
  uint32_t TakeNumber(unsigned bitCount);

  int depth_ = 0;
  std::shared_ptr<size_t> freeValues_ = std::make_shared<size_t>(0);
};

/// The stream from which values decode themselves in aligned PER.
class ASN1PerInputStream : public ASN1BitInputStream {
 public:
  using ASN1BitInputStream::ASN1BitInputStream;
};

}  // namespace velafon
