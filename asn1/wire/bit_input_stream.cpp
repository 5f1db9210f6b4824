/*
 * Takes bits, numbers and octets from a stream whose positions count bits, so a read may start
 * inside an octet. The public reads first check how much is left and then move the position,
 * mostly through `TakeNumber`, which checks nothing itself. On an octet boundary, whole octets are
 * taken directly from the buffer.
 */
#include "asn1/wire/bit_input_stream.h"

#include <algorithm>

namespace velafon {

ASN1BitInputStream::ASN1BitInputStream(ByteView octets) {
  AppendOctets(octets);
}

ASN1BitInputStream::ASN1BitInputStream(ByteView octets, const ASN1BitInputStream& outer)
    : depth_(outer.depth_), freeValues_(outer.freeValues_) {
  AppendOctets(octets);
}

std::optional<bool> ASN1BitInputStream::ReadBit() {
  if (GetBitsLeft() == 0) {
    return std::nullopt;
  }
  return TakeNumber(1) != 0;
}

std::optional<uint32_t> ASN1BitInputStream::ReadNumber(unsigned bitCount) {
  if (bitCount > GetBitsLeft()) {
    return std::nullopt;
  }
  return TakeNumber(bitCount);
}

std::optional<Bytes> ASN1BitInputStream::ReadBits(size_t count) {
  if (count > GetBitsLeft()) {
    return std::nullopt;
  }
  Bytes bits;
  if (readPosition_ % 8 == 0) {
    const ByteView whole = GetOctets().subspan(readPosition_ / 8, count / 8);
    bits.assign(whole.begin(), whole.end());
    readPosition_ += whole.size() * 8;
    count %= 8;
  }
  while (count > 0) {
    const auto width = static_cast<unsigned>(std::min<size_t>(count, 8));
    // A short remainder moves to the top of its octet: the three bits 101 become 0xA0.
    bits.push_back(static_cast<uint8_t>(TakeNumber(width) << (8 - width)));
    count -= width;
  }
  return bits;
}

std::optional<uint8_t> ASN1BitInputStream::ReadOctet() {
  if (GetOctetsLeft() == 0) {
    return std::nullopt;
  }
  return static_cast<uint8_t>(TakeNumber(8));
}

std::optional<Bytes> ASN1BitInputStream::ReadOctets(size_t count) {
  // Comparing octets first keeps `count * 8` from overflowing.
  return count <= GetOctetsLeft() ? ReadBits(count * 8) : std::nullopt;
}

std::optional<ByteView> ASN1BitInputStream::ReadOctetsInPlace(size_t count) {
  if (readPosition_ % 8 != 0 || count > GetOctetsLeft()) {
    return std::nullopt;
  }
  const ByteView octets = GetOctets().subspan(readPosition_ / 8, count);
  readPosition_ += count * 8;
  return octets;
}

bool ASN1BitInputStream::CopyOctetsTo(ASN1BitStream& target, size_t count) {
  const std::optional<Bytes> octets = ReadOctets(count);
  if (!octets || octets->empty()) {
    return false;
  }
  target.AppendOctets(*octets);
  return true;
}

void ASN1BitInputStream::DiscardConsumed() {
  const ASN1BitPosition oldest = savedPositions_.empty() ? readPosition_ : savedPositions_.front();
  // A partly read octet stays. At bit 19 with nothing saved, two octets go and the position
  // becomes 3, so alignment is unchanged.
  const size_t consumed = oldest / 8;
  if (consumed == 0) {
    return;
  }
  const ByteView rest = GetOctets().subspan(consumed);
  octets_ = Bytes(rest.begin(), rest.end());
  readPosition_ -= consumed * 8;
  writePosition_ -= consumed * 8;
  for (ASN1BitPosition& saved : savedPositions_) {
    saved -= consumed * 8;
  }
}

uint32_t ASN1BitInputStream::TakeNumber(unsigned bitCount) {
  const ASN1BitPosition end = readPosition_ + bitCount;
  // 32 bits that start at the last bit of an octet touch five octets, more than a 32-bit window
  // could hold.
  uint64_t window = 0;
  for (size_t i = readPosition_ / 8; i < OctetsForBits(end); ++i) {
    window = window << 8 | octets_[i];
  }
  readPosition_ = end;
  const size_t bitsBeyondEnd = OctetsForBits(end) * 8 - end;
  // Reading 4 bits from position 6 loads two octets and drops the 6 bits after position 10. The
  // mask is built in 64 bits because shifting a 32-bit one by 32 is undefined.
  return static_cast<uint32_t>((window >> bitsBeyondEnd) & ((uint64_t{1} << bitCount) - 1));
}

}  // namespace velafon
