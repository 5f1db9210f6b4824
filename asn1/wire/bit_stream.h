#pragma once

#include <cstddef>
#include <vector>

#include "core/octet_buffer.h"
#include "platform/bytes.h"

namespace velafon {

/// A place in a bit stream: the number of bits before it. Octets fill from their top bit down.
using ASN1BitPosition = size_t;

constexpr size_t OctetsForBits(size_t bits) {
  return (bits + 7) / 8;
}

/// A run of bits with a write position, a read position and a stack of saved read positions.
class ASN1BitStream {
 public:
  void Reset();

  /// A partial last octet counts.
  size_t GetSizeInOctets() const { return OctetsForBits(writePosition_); }
  size_t GetSizeInBits() const { return writePosition_; }
  size_t GetBitsLeft() const { return writePosition_ - readPosition_; }

  /// All that the stream holds, read or not; a partial last octet ends in zero bits.
  ByteView GetOctets() const { return octets_; }
  Bytes GetContiguousCopy() const { return octets_; }
  COctetBuffer GetOctetBuffer() const { return octets_; }

  /// Appends whole octets at the next octet boundary.
  void AppendOctets(ByteView octets);
  void AppendOctetBuffer(const COctetBuffer& buffer) { AppendOctets(buffer); }

  void PushPosition() { savedPositions_.push_back(readPosition_); }
  /// Goes back to the newest saved position. False when none is saved.
  bool PopPosition();
  /// Forgets the newest saved position. False when none is saved.
  bool DropPosition();

 protected:
  ASN1BitStream() = default;

  Bytes octets_;
  ASN1BitPosition readPosition_ = 0;
  ASN1BitPosition writePosition_ = 0;
  std::vector<ASN1BitPosition> savedPositions_;
};

}  // namespace velafon
