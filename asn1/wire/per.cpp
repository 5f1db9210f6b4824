/*
 * Codes whole numbers, lengths and indexes in aligned PER, with each decoder mirroring the encoder
 * of the same form. The constrained forms choose between a bit field, aligned octets and a counted
 * number by the span of the bounds alone, so both sides must pass the same bounds. Longer forms
 * are built from shorter ones: an index uses the extension bit and then a small or constrained
 * number, and a counted number starts with a length determinant. Decoders of several steps run
 * inside a helper that restores the read position if a later step fails.
 */
#include "asn1/wire/per.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <utility>

namespace velafon {
namespace {

constexpr uint32_t kMaxFragmentUnits = 4;
constexpr uint32_t kMaxNumberOctets = 4;
constexpr unsigned kOctetCountBits = 2;
constexpr unsigned kNormallySmallBits = 6;
// Small numbers run from 0 to 63, but small lengths from 1 to 64, as they are coded less one.
// Hence the number encoder tests with >= and the length encoder with >.
constexpr uint32_t kNormallySmallLimit = 1 << kNormallySmallBits;

// The top bits of a length determinant's first octet (X.691 10.9.3.6 to 10.9.3.8).
constexpr uint32_t kTwoOctetForm = 0x80;
constexpr uint32_t kFragmentForm = 0xC0;
constexpr uint32_t kLengthBits = 0x3F;

unsigned BitWidth(uint32_t value) {
  return static_cast<unsigned>(std::bit_width(value));
}

unsigned OctetCount(uint32_t value) {
  // Zero has a bit width of 0 but still takes one octet.
  return std::max(1U, (BitWidth(value) + 7) / 8);
}

// The fewest octets whose top bit is still the sign.
unsigned SignedOctetCount(int32_t value) {
  const auto pattern = static_cast<uint32_t>(value);
  // Complementing a negative value counts the bits that differ from its sign, and the added octet
  // leaves room for the sign bit. So 127 and -128 take one octet, while 128 and -129 take two.
  return BitWidth(value < 0 ? ~pattern : pattern) / 8 + 1;
}

ASN1Result<uint32_t> ReadNumber(ASN1PerInputStream& stream, unsigned bitCount) {
  const std::optional<uint32_t> number = stream.ReadNumber(bitCount);
  if (!number) {
    return kASN1Failed;
  }
  return *number;
}

ASN1Result<uint32_t> ReadAligned(ASN1PerInputStream& stream, unsigned octetCount) {
  // The padding is skipped before the read, so a failed read can leave the stream aligned further
  // on. Callers that must not move wrap this in RewindOnFailure.
  stream.AlignRead();
  return ReadNumber(stream, octetCount * 8);
}

void WriteAligned(ASN1PerOutputStream& stream, uint32_t value, unsigned octetCount) {
  stream.AlignWrite();
  stream.WriteNumber(value, octetCount * 8);
}

// Runs a decoder of several steps and, if it fails, puts the read position back to where it
// started. Nested use does no harm, since the outer call rewinds to the earlier position.
template <typename Read>
auto RewindOnFailure(ASN1PerInputStream& stream, Read read) {
  const ASN1BitPosition start = stream.GetReadPosition();
  auto result = read();
  if (!result) {
    stream.Rewind(start);
  }
  return result;
}

// `span` is the upper bound less the lower one (X.691 10.5.7).
ASN1Result<uint32_t> ReadOffset(ASN1PerInputStream& stream, uint32_t span) {
  // A span of 0 takes no bits at all, because the value is already known. A span of 5 takes 3 bits
  // and a span of 254 takes 8, without alignment; only from 255 on is the field aligned.
  if (span < UINT8_MAX) {
    return ReadNumber(stream, BitWidth(span));
  }
  if (span == UINT8_MAX) {
    return PerDecodeAlignedOctet(stream);
  }
  return span <= UINT16_MAX ? PerDecodeAligned16(stream) : PerDecodeLargeWholeNumber(stream);
}

ASN1Result<PerLength> ReadLengthDeterminant(ASN1PerInputStream& stream) {
  const auto first = PerDecodeAlignedOctet(stream);
  if (!first) {
    return first.GetStatus();
  }
  // The first octet selects the form. 0x05 is a length of 5; 0x81 followed by 0x2C is 0x012C, or
  // 300; 0xC2 announces a fragment of 2 * 16384 items with another length after it.
  if (*first < kTwoOctetForm) {
    return PerLength{*first};
  }
  if (*first >= kFragmentForm) {
    return PerLength{(*first & kLengthBits) * kPerFragmentUnit, true};
  }
  const auto second = PerDecodeAlignedOctet(stream);
  if (!second) {
    return second.GetStatus();
  }
  return PerLength{(*first & kLengthBits) << 8 | *second};
}

// The octets of a number after their count (X.691 10.7 and 10.8), and that count.
std::pair<ASN1Result<uint32_t>, unsigned> ReadCountedNumber(ASN1PerInputStream& stream) {
  const auto length = ReadLengthDeterminant(stream);
  if (!length) {
    return {length.GetStatus(), 0};
  }
  // The result is held in 32 bits, so a longer number is refused before its octets are read.
  // Fragment lengths fail here too.
  if (length->count == 0 || length->count > kMaxNumberOctets) {
    return {kASN1BadCount, 0};
  }
  return {ReadAligned(stream, length->count), length->count};
}

}  // namespace

// A length below 16384 is announced whole. Otherwise the share is rounded down to whole units, at
// most 4: for 70000 items it is 65536, and the caller announces the other 4464 with a further
// length.
PerLength PerFirstFragment(size_t length) {
  if (length < kPerFragmentUnit) {
    return {static_cast<uint32_t>(length)};
  }
  const size_t units = std::min<size_t>(length / kPerFragmentUnit, kMaxFragmentUnits);
  return {static_cast<uint32_t>(units) * kPerFragmentUnit, true};
}

ASN1Result<bool> PerDecodeBit(ASN1PerInputStream& stream) {
  const std::optional<bool> bit = stream.ReadBit();
  if (!bit) {
    return kASN1Failed;
  }
  return *bit;
}

ASN1Result<uint32_t> PerDecodeBits(ASN1PerInputStream& stream, unsigned count) {
  return count <= 8 ? ReadNumber(stream, count) : kASN1BadCount;
}

ASN1Result<uint32_t> PerDecodeAlignedOctet(ASN1PerInputStream& stream) {
  return ReadAligned(stream, 1);
}

ASN1Result<uint32_t> PerDecodeAligned16(ASN1PerInputStream& stream) {
  return ReadAligned(stream, 2);
}

ASN1Result<uint32_t> PerDecodeLargeWholeNumber(ASN1PerInputStream& stream) {
  return RewindOnFailure(stream, [&] {
    // The two bits hold the octet count less one, so 0 to 3 mean 1 to 4 octets. The number itself
    // starts at the next octet boundary.
    const auto octetsLessOne = ReadNumber(stream, kOctetCountBits);
    return octetsLessOne ? ReadAligned(stream, *octetsLessOne + 1) : octetsLessOne;
  });
}

ASN1Result<uint32_t> PerDecodeSemiConstrainedNumber(ASN1PerInputStream& stream) {
  return RewindOnFailure(stream, [&] { return ReadCountedNumber(stream).first; });
}

ASN1Result<int32_t> PerDecodeUnconstrainedWholeNumber(ASN1PerInputStream& stream) {
  return RewindOnFailure(stream, [&]() -> ASN1Result<int32_t> {
    const auto [number, octets] = ReadCountedNumber(stream);
    if (!number) {
      return number.GetStatus();
    }
    const unsigned bits = octets * 8;
    const bool negative = (*number >> (bits - 1)) != 0;
    // Copies the sign into the bits above those received: the single octet 0x80 becomes
    // 0xFFFFFF80, which is -128. With 4 octets there is nothing to fill, and a shift by 32 would
    // be undefined.
    const uint32_t signBits = negative && bits < 32 ? UINT32_MAX << bits : 0;
    return static_cast<int32_t>(*number | signBits);
  });
}

ASN1Result<uint32_t> PerDecodeNormallySmallNumber(ASN1PerInputStream& stream) {
  return RewindOnFailure(stream, [&]() -> ASN1Result<uint32_t> {
    const auto isLarge = PerDecodeBit(stream);
    if (!isLarge) {
      return isLarge.GetStatus();
    }
    return *isLarge ? PerDecodeSemiConstrainedNumber(stream)
                    : ReadNumber(stream, kNormallySmallBits);
  });
}

ASN1Result<uint32_t> PerDecodeConstrainedWholeNumber(ASN1PerInputStream& stream, uint32_t lower,
                                                     uint32_t upper) {
  // Unsigned arithmetic wraps, so bounds converted from negative numbers work as well. For -2 to 1
  // the span is 3, and an offset of 2 gives 0.
  const auto offset = RewindOnFailure(stream, [&] { return ReadOffset(stream, upper - lower); });
  return offset ? lower + *offset : offset;
}

ASN1Result<PerLength> PerDecodeLengthDeterminant(ASN1PerInputStream& stream) {
  return RewindOnFailure(stream, [&] { return ReadLengthDeterminant(stream); });
}

ASN1Result<PerLength> PerDecodeConstrainedLength(ASN1PerInputStream& stream, uint32_t lower,
                                                 uint32_t upper) {
  // The lower bound plays no part here, so the length read may be below it.
  if (upper >= kPerLargeLengthBound) {
    return PerDecodeLengthDeterminant(stream);
  }
  const auto length = PerDecodeConstrainedWholeNumber(stream, lower, upper);
  if (!length) {
    return length.GetStatus();
  }
  return PerLength{*length};
}

ASN1Result<PerLength> PerDecodeNormallySmallLength(ASN1PerInputStream& stream) {
  return RewindOnFailure(stream, [&]() -> ASN1Result<PerLength> {
    const auto isLarge = PerDecodeBit(stream);
    if (!isLarge) {
      return isLarge.GetStatus();
    }
    return *isLarge ? ReadLengthDeterminant(stream)
                    : PerDecodeConstrainedLength(stream, 1, kNormallySmallLimit);
  });
}

void PerEncodeBit(ASN1PerOutputStream& stream, bool bit) {
  stream.WriteBit(bit);
}

ASN1Status PerEncodeBits(ASN1PerOutputStream& stream, uint32_t value, unsigned count) {
  if (count > 8) {
    return kASN1BadCount;
  }
  stream.WriteNumber(value, count);
  return kASN1Ok;
}

void PerEncodeAlignedOctet(ASN1PerOutputStream& stream, uint32_t value) {
  WriteAligned(stream, value, 1);
}

void PerEncodeAligned16(ASN1PerOutputStream& stream, uint32_t value) {
  WriteAligned(stream, value, 2);
}

void PerEncodeLargeWholeNumber(ASN1PerOutputStream& stream, uint32_t value) {
  // The count goes out before the alignment: at a boundary, 0x1234 is written as the bits 01, six
  // padding bits, then 0x12 and 0x34.
  stream.WriteNumber(OctetCount(value) - 1, kOctetCountBits);
  WriteAligned(stream, value, OctetCount(value));
}

void PerEncodeSemiConstrainedNumber(ASN1PerOutputStream& stream, uint32_t value) {
  PerEncodeLengthDeterminant(stream, OctetCount(value));
  WriteAligned(stream, value, OctetCount(value));
}

void PerEncodeUnconstrainedWholeNumber(ASN1PerOutputStream& stream, int32_t value) {
  const unsigned octets = SignedOctetCount(value);
  PerEncodeLengthDeterminant(stream, octets);
  // Only the low octets are written, which drops the repeated sign bits: -2 goes out as 0xFE after
  // a count of 1.
  WriteAligned(stream, static_cast<uint32_t>(value), octets);
}

void PerEncodeNormallySmallNumber(ASN1PerOutputStream& stream, uint32_t value) {
  const bool isLarge = value >= kNormallySmallLimit;
  stream.WriteBit(isLarge);
  if (isLarge) {
    PerEncodeSemiConstrainedNumber(stream, value);
  } else {
    stream.WriteNumber(value, kNormallySmallBits);
  }
}

void PerEncodeConstrainedWholeNumber(ASN1PerOutputStream& stream, uint32_t lower, uint32_t upper,
                                     uint32_t value) {
  // The same span tests as in ReadOffset must pick the form here, or the two sides disagree about
  // width and alignment.
  const uint32_t span = upper - lower;
  const uint32_t offset = value - lower;
  if (span < UINT8_MAX) {
    stream.WriteNumber(offset, BitWidth(span));
  } else if (span == UINT8_MAX) {
    PerEncodeAlignedOctet(stream, offset);
  } else if (span <= UINT16_MAX) {
    PerEncodeAligned16(stream, offset);
  } else {
    PerEncodeLargeWholeNumber(stream, offset);
  }
}

PerLength PerEncodeLengthDeterminant(ASN1PerOutputStream& stream, size_t length) {
  const PerLength written = PerFirstFragment(length);
  if (written.isFragment) {
    // For 40000 items this writes 0xC2 and returns 32768 with the fragment flag set.
    PerEncodeAlignedOctet(stream, kFragmentForm | written.count / kPerFragmentUnit);
  } else if (written.count >= kTwoOctetForm) {
    // Below 16384 the length fits in the 14 bits under the form bits: 200 is written as 0x80C8.
    PerEncodeAligned16(stream, kTwoOctetForm << 8 | written.count);
  } else {
    PerEncodeAlignedOctet(stream, written.count);
  }
  return written;
}

PerLength PerEncodeConstrainedLength(ASN1PerOutputStream& stream, uint32_t lower, uint32_t upper,
                                     size_t length) {
  if (upper >= kPerLargeLengthBound) {
    return PerEncodeLengthDeterminant(stream, length);
  }
  const auto count = static_cast<uint32_t>(length);
  PerEncodeConstrainedWholeNumber(stream, lower, upper, count);
  // Equal bounds put no length in the stream, so the reader will expect exactly that many items,
  // whatever length was passed.
  return {lower == upper ? lower : count};
}

PerLength PerEncodeNormallySmallLength(ASN1PerOutputStream& stream, size_t length) {
  const bool isLarge = length > kNormallySmallLimit;
  stream.WriteBit(isLarge);
  return isLarge ? PerEncodeLengthDeterminant(stream, length)
                 : PerEncodeConstrainedLength(stream, 1, kNormallySmallLimit, length);
}

ASN1Result<bool> PerDecodeExtensionBit(ASN1PerInputStream& stream, bool extensible) {
  return extensible ? PerDecodeBit(stream) : false;
}

ASN1Status PerEncodeExtensionBit(ASN1PerOutputStream& stream, bool extensible, bool extended) {
  if (extensible) {
    stream.WriteBit(extended);
  }
  // An extended value without an extension bit to mark it is refused, and nothing has been written
  // by then.
  return extensible || !extended ? kASN1Ok : kASN1OutsideConstraint;
}

ASN1Result<PerIndex> PerDecodeIndex(ASN1PerInputStream& stream, int rootCount, bool extensible) {
  const auto extended = PerDecodeExtensionBit(stream, extensible);
  if (!extended) {
    return extended.GetStatus();
  }
  const auto number = *extended ? PerDecodeNormallySmallNumber(stream)
                                : PerDecodeConstrainedWholeNumber(stream, 0, rootCount - 1);
  if (!number) {
    return number.GetStatus();
  }
  // Additions are numbered from 0 after the root: with 3 root items, extension number 2 is index
  // 5. The sum is made in 64 bits because the number may use all 32.
  const int64_t index = int64_t{*number} + (*extended ? rootCount : 0);
  if (index > INT_MAX) {
    return kASN1BadIndex;
  }
  return PerIndex{static_cast<int>(index), *extended};
}

ASN1Status PerEncodeIndex(ASN1PerOutputStream& stream, int rootCount, bool extensible, int index) {
  const bool extended = index >= rootCount;
  // The sign is tested first so that a negative index leaves no extension bit behind.
  if (index < 0 || PerEncodeExtensionBit(stream, extensible, extended) != kASN1Ok) {
    return kASN1BadIndex;
  }
  if (extended) {
    PerEncodeNormallySmallNumber(stream, index - rootCount);
  } else {
    PerEncodeConstrainedWholeNumber(stream, 0, rootCount - 1, index);
  }
  return kASN1Ok;
}

ASN1Status PerEncodeFragmentLength(ASN1PerOutputStream& stream, size_t length) {
  stream.AlignWrite();
  // Accepts only a length that one determinant can announce whole, such as 32768 or 100. 40000 is
  // refused, since its first share is 32768.
  if (PerFirstFragment(length).count != length) {
    return kASN1BadFragmentLength;
  }
  PerEncodeLengthDeterminant(stream, length);
  return kASN1Ok;
}

}  // namespace velafon
