#pragma once

#include <cstdint>

#include "asn1/wire/bit_stream.h"

namespace velafon {

/// A bit stream that is written to. Nothing aligns but `AlignWrite`, and nothing fails.
class ASN1BitOutputStream : public ASN1BitStream {
 public:
  void WriteBit(bool bit) { WriteNumber(bit ? 1 : 0, 1); }
  /// The low `bitCount` bits, at most 32, the most significant first.
  void WriteNumber(uint32_t number, unsigned bitCount);
  /// The first `count` bits of the octets, from the top of the first one.
  void WriteBits(size_t count, ByteView octets);
  void WriteOctet(uint8_t octet) { WriteNumber(octet, 8); }
  void WriteOctets(ByteView octets) { WriteBits(octets.size() * 8, octets); }
  /// Fills the rest of a partly written octet.
  void AlignWrite(bool withOnes = false);
};

/// The stream into which values encode themselves in aligned PER.
class ASN1PerOutputStream : public ASN1BitOutputStream {};

}  // namespace velafon
