/*
 * Packs numbers and bit runs into the octet buffer of the base stream, all through one piecewise
 * writer except whole octets at a boundary, which are appended in bulk.
 */
#include "asn1/wire/bit_output_stream.h"

#include <algorithm>

namespace velafon {

void ASN1BitOutputStream::WriteNumber(uint32_t number, unsigned bitCount) {
  while (bitCount > 0) {
    const unsigned room = 8 - writePosition_ % 8;
    if (room == 8) {
      octets_.push_back(0);
    }
    const unsigned width = std::min(room, bitCount);
    bitCount -= width;
    // Writing 10 bits at position 5 puts the top 3 in the current octet and the other 7 in a new
    // one.
    const uint32_t bits = (number >> bitCount) & ((1U << width) - 1);
    octets_.back() |= static_cast<uint8_t>(bits << (room - width));
    writePosition_ += width;
  }
}

void ASN1BitOutputStream::WriteBits(size_t count, ByteView octets) {
  const ByteView whole = octets.first(count / 8);
  if (writePosition_ % 8 == 0) {
    AppendOctets(whole);
  } else {
    for (const uint8_t octet : whole) {
      WriteOctet(octet);
    }
  }
  if (const unsigned rest = count % 8; rest > 0) {
    WriteNumber(octets[whole.size()] >> (8 - rest), rest);
  }
}

void ASN1BitOutputStream::AlignWrite(bool withOnes) {
  // The outer modulo turns 8 into 0, so an aligned stream gains no octet.
  WriteNumber(withOnes ? 0xFF : 0, (8 - writePosition_ % 8) % 8);
}

}  // namespace velafon
