/*
 * Keeps the octet buffer, the write position and the saved read positions in step.
 */
#include "asn1/wire/bit_stream.h"

namespace velafon {

void ASN1BitStream::Reset() {
  *this = ASN1BitStream();
}

void ASN1BitStream::AppendOctets(ByteView octets) {
  octets_.insert(octets_.end(), octets.begin(), octets.end());
  // Counting from the size skips the unused bits of a partial octet: 12 bits plus one octet end at
  // 24.
  writePosition_ = octets_.size() * 8;
}

bool ASN1BitStream::PopPosition() {
  if (!savedPositions_.empty()) {
    readPosition_ = savedPositions_.back();
  }
  return DropPosition();
}

bool ASN1BitStream::DropPosition() {
  if (savedPositions_.empty()) {
    return false;
  }
  savedPositions_.pop_back();
  return true;
}

}  // namespace velafon
