/*
 * Reads and writes the identifier, length and integer octets of BER, and walks constructed
 * elements and segmented strings. `BerReadHeader` reads an identifier and then a length;
 * `BerReadElements` repeats it within the bounds of the outer contents, and `BerReadSegments`
 * recurses through that walk. The size functions use the same group counts as the writers, so a
 * length computed beforehand matches the octets written later. Malformed input is recorded in the
 * stream's `errorCode`, while input that merely runs out leaves the code as it was.
 */
#include "asn1/wire/ber.h"

#include <algorithm>
#include <bit>

namespace velafon {
namespace {

constexpr unsigned kClassShift = 6;
constexpr uint8_t kConstructedBit = 0x20;
constexpr uint8_t kHighTagForm = 0x1F;
constexpr uint8_t kMoreBit = 0x80;
constexpr uint8_t kLowSevenBits = 0x7F;
constexpr uint8_t kLongLengthForm = 0x80;
constexpr uint8_t kReservedLengthOctet = 0xFF;

// The `nullopt` converts to whichever optional the calling reader returns, so one statement both
// records the error and gives up.
std::nullopt_t Malformed(ASN1BerInputStream& stream, ASN1BerError error) {
  stream.errorCode = error;
  return std::nullopt;
}

int32_t GroupCount(uint64_t number, int32_t bitsPerGroup) {
  const auto bits = static_cast<int32_t>(std::bit_width(number));
  // Rounds up to whole groups. Zero has a bit width of 0 but still takes one group, hence the
  // minimum; 300 has 9 bits and takes two groups of seven.
  return std::max(1, (bits + bitsPerGroup - 1) / bitsPerGroup);
}

std::optional<uint32_t> ReadHighTagNumber(ASN1BerInputStream& stream) {
  uint32_t number = 0;
  while (const std::optional<uint8_t> octet = stream.ReadOctet()) {
    // Tested before the shift, while there is still room for seven more bits. The octets 0x81 0x00
    // give 1 and then 1 << 7 | 0 = 128.
    if (number > kASN1MaxTagNumber >> 7) {
      return Malformed(stream, ASN1BerError::kTagTooLarge);
    }
    number = number << 7 | (*octet & kLowSevenBits);
    if ((*octet & kMoreBit) == 0) {
      return number;
    }
  }
  return std::nullopt;
}

std::optional<int32_t> ReadLongLength(ASN1BerInputStream& stream, int octetCount) {
  int32_t length = 0;
  for (int i = 0; i < octetCount; ++i) {
    const std::optional<uint8_t> octet = stream.ReadOctet();
    if (!octet) {
      return std::nullopt;
    }
    // Beyond 0x7FFFFF another octet would push the length past `INT32_MAX`. The value is limited
    // rather than the number of octets, so leading zeros are accepted: 00 00 00 00 05 is 5.
    if (length > INT32_MAX >> 8) {
      return Malformed(stream, ASN1BerError::kLengthTooLarge);
    }
    length = length << 8 | *octet;
  }
  return length;
}

// The magnitude's bits and one more for the sign.
int32_t IntegerSize(int64_t value) {
  // Complementing a negative value gives the bits it needs besides the sign. 127 becomes 254 and
  // fits one octet, 128 becomes 256 and takes two, and -128 becomes 127 and then 254, one octet
  // again.
  return GroupCount(static_cast<uint64_t>(value < 0 ? ~value : value) << 1, 8);
}

void WriteBigEndian(ASN1BerOutputStream& stream, int64_t value, int32_t octetCount) {
  for (int32_t i = octetCount - 1; i >= 0; --i) {
    // The shift keeps the sign, so negative values come out in two's complement: -129 in two
    // octets is FF 7F.
    stream.WriteOctet(static_cast<uint8_t>(value >> (8 * i)));
  }
}

void WriteIdentifier(ASN1BerOutputStream& stream, const ASN1BerHeader& header) {
  const uint32_t number = GetTagNumber(header.tag);
  const uint32_t classAndForm = static_cast<uint32_t>(GetTagClass(header.tag)) << kClassShift |
                                (header.constructed ? kConstructedBit : 0U);
  // Five set bits announce that the number follows in groups, so 31 itself already needs the long
  // form. Class 2, constructed, number 31 is written as BF 1F.
  stream.WriteNumber(classAndForm | std::min<uint32_t>(number, kHighTagForm), 8);
  if (number >= kHighTagForm) {
    Bytes groups;
    BerAppendBase128(groups, number);
    stream.WriteOctets(groups);
  }
}

int32_t LongLengthOctets(int32_t length) {
  // Negative lengths, among them `kBerIndefiniteLength`, also give 0 here; `WriteLength` and
  // `BerHeaderSize` rely on it.
  return length < kLongLengthForm ? 0 : GroupCount(static_cast<uint64_t>(length), 8);
}

void WriteLength(ASN1BerOutputStream& stream, int32_t length) {
  if (length >= 0 && length < kLongLengthForm) {
    stream.WriteOctet(static_cast<uint8_t>(length));
    return;
  }
  // A length of 200 becomes 81 C8. For the indefinite length the count is 0, which leaves the
  // single octet 0x80 and nothing after it.
  const int32_t octetCount = LongLengthOctets(length);
  stream.WriteOctet(static_cast<uint8_t>(kLongLengthForm | octetCount));
  WriteBigEndian(stream, length, octetCount);
}

}  // namespace

std::optional<ASN1BerHeader> BerReadIdentifier(ASN1BerInputStream& stream) {
  const std::optional<uint8_t> first = stream.ReadOctet();
  if (!first) {
    return std::nullopt;
  }
  const uint32_t lowNumber = *first & kHighTagForm;
  const std::optional<uint32_t> number =
      lowNumber == kHighTagForm ? ReadHighTagNumber(stream) : lowNumber;
  if (!number) {
    return std::nullopt;
  }
  return ASN1BerHeader{MakeTag(static_cast<ASN1TagClass>(*first >> kClassShift), *number),
                       (*first & kConstructedBit) != 0};
}

std::optional<int32_t> BerReadLength(ASN1BerInputStream& stream) {
  const std::optional<uint8_t> first = stream.ReadOctet();
  // Covers both a missing octet, passed on as nothing, and the short form, where the octet is the
  // length.
  if (!first || *first < kLongLengthForm) {
    return first;
  }
  if (*first == kLongLengthForm) {
    return kBerIndefiniteLength;
  }
  if (*first == kReservedLengthOctet) {
    return Malformed(stream, ASN1BerError::kReservedLength);
  }
  return ReadLongLength(stream, *first & kLowSevenBits);
}

std::optional<ASN1BerHeader> BerReadHeader(ASN1BerInputStream& stream) {
  const std::optional<ASN1BerHeader> identifier = BerReadIdentifier(stream);
  if (!identifier) {
    return std::nullopt;
  }
  const std::optional<int32_t> length = BerReadLength(stream);
  if (!length) {
    return std::nullopt;
  }
  return ASN1BerHeader{identifier->tag, identifier->constructed, *length};
}

bool BerIsEndOfContents(ASN1BerInputStream& stream) {
  // The position is restored whatever the header was. Too few octets or a malformed header give
  // false, but an error met on the way stays in `errorCode`.
  stream.PushPosition();
  const std::optional<ASN1BerHeader> header = BerReadHeader(stream);
  stream.PopPosition();
  return header && header->IsEndOfContents();
}

std::optional<int32_t> BerReadInteger(ASN1BerInputStream& stream, int32_t length) {
  int64_t value = 0;
  for (int32_t i = 0; i < length; ++i) {
    const std::optional<uint8_t> octet = stream.ReadOctet();
    if (!octet) {
      return std::nullopt;
    }
    // The first octet carries the sign: FF 7F is -1 * 256 + 127 = -129. The range test after every
    // octet keeps the 64-bit product from overflowing, however long the input is.
    value = i == 0 ? static_cast<int8_t>(*octet) : value * 256 + *octet;
    if (value < INT32_MIN || value > UINT32_MAX) {
      return Malformed(stream, ASN1BerError::kIntegerTooLarge);
    }
  }
  // 00 FF FF FF FF reads as 4294967295 and is returned as -1. A length of zero or less gives
  // nothing and sets no error.
  return length > 0 ? std::optional(static_cast<int32_t>(value)) : std::nullopt;
}

std::optional<BerPlainElement> BerReadPlainElement(ByteView& octets) {
  constexpr size_t kMostLengthOctets = 4;
  if (octets.size() < 2 || (octets[0] & kHighTagForm) == kHighTagForm) {
    return std::nullopt;
  }
  size_t length = octets[1];
  size_t headerSize = 2;
  if (length >= kLongLengthForm) {
    const size_t lengthOctets = length & kLowSevenBits;
    // No length octets means the indefinite form, which is not plain.
    if (lengthOctets == 0 || lengthOctets > kMostLengthOctets || octets.size() < 2 + lengthOctets) {
      return std::nullopt;
    }
    length = 0;
    for (size_t i = 0; i < lengthOctets; ++i) {
      length = length << 8 | octets[2 + i];
    }
    headerSize += lengthOctets;
  }
  // The tests above ensure that `headerSize` is at most the size, so the subtraction cannot wrap,
  // whereas adding to an arbitrary length might. `octets` moves only after this last test.
  if (length > octets.size() - headerSize) {
    return std::nullopt;
  }
  const BerPlainElement element{octets[0], octets.subspan(headerSize, length)};
  octets = octets.subspan(headerSize + length);
  return element;
}

ASN1Status BerReadElements(ASN1BerInputStream& stream, const ASN1BerHeader& header,
                           const BerElementReader& readElement) {
  // Both guards undo themselves on every return: the nesting level drops and the stream gets its
  // outer end back.
  const ASN1BerInputStream::Nesting nesting(stream);
  if (!nesting) {
    return kASN1TooDeep;
  }
  const ASN1BerInputStream::Contents contents(stream, header);
  if (!contents) {
    return kASN1Failed;
  }
  // `readElement` must consume the contents of its element, since the next header is read from
  // wherever it leaves the stream.
  while (stream.GetBitsLeft() > 0) {
    const std::optional<ASN1BerHeader> element = BerReadHeader(stream);
    if (!element) {
      return kASN1Failed;
    }
    if (element->IsEndOfContents()) {
      if (header.IsIndefinite()) {
        return kASN1Ok;
      }
      stream.errorCode = ASN1BerError::kMisplacedEndOfContents;
      return kASN1Failed;
    }
    if (const ASN1Status status = readElement(*element); status != kASN1Ok) {
      return status;
    }
  }
  // Running out of input is the proper end for a definite length, but under an indefinite one it
  // means that the marker never came.
  return header.IsIndefinite() ? kASN1Failed : kASN1Ok;
}

ASN1Status BerReadSegments(ASN1BerInputStream& stream, const ASN1BerHeader& header,
                           ASN1Tag segmentTag, const std::function<bool(ByteView)>& takeSegment) {
  // Segments may themselves be constructed, with the depth bounded by the nesting count in
  // `BerReadElements`. The tag of the outermost `header` is not compared, only those of the
  // segments inside it.
  if (header.constructed) {
    return BerReadElements(stream, header, [&](const ASN1BerHeader& segment) {
      if (segment.tag != segmentTag) {
        stream.errorCode = ASN1BerError::kWrongSegmentTag;
        return kASN1Failed;
      }
      return BerReadSegments(stream, segment, segmentTag, takeSegment);
    });
  }
  if (header.IsIndefinite()) {
    stream.errorCode = ASN1BerError::kIndefinitePrimitive;
    return kASN1Failed;
  }
  const std::optional<ByteView> octets =
      stream.ReadOctetsInPlace(static_cast<size_t>(header.length));
  // The view points into the stream, so `takeSegment` must copy what it wants to keep. A refusal
  // fails the read without setting `errorCode`.
  return octets && takeSegment(*octets) ? kASN1Ok : kASN1Failed;
}

ASN1Result<Bytes> BerReadStringContents(ASN1BerInputStream& stream, const ASN1BerHeader& header,
                                        ASN1Tag segmentTag) {
  Bytes joined;
  const ASN1Status status = BerReadSegments(stream, header, segmentTag, [&](ByteView segment) {
    joined.insert(joined.end(), segment.begin(), segment.end());
    return true;
  });
  if (status != kASN1Ok) {
    return status;
  }
  return joined;
}

void BerWriteHeader(ASN1BerOutputStream& stream, const ASN1BerHeader& header) {
  WriteIdentifier(stream, header);
  WriteLength(stream, header.length);
}

void BerWriteSignedInteger(ASN1BerOutputStream& stream, int32_t value) {
  WriteBigEndian(stream, value, IntegerSize(value));
}

void BerWriteUnsignedInteger(ASN1BerOutputStream& stream, uint32_t value) {
  // The value widens to 64 bits without a sign, so from 2^31 on it takes five octets, the first of
  // them zero; otherwise it would read back as negative.
  WriteBigEndian(stream, value, IntegerSize(value));
}

void BerWriteEndOfContents(ASN1BerOutputStream& stream) {
  BerWriteHeader(stream, ASN1BerHeader{});
}

int32_t BerHeaderSize(const ASN1BerHeader& header) {
  const uint32_t number = GetTagNumber(header.tag);
  // Has to agree with `BerWriteHeader`. Tag number 200 with length 300 takes 1 + 2 octets for the
  // identifier and 1 + 2 for the length, 6 in all.
  const int32_t identifierSize = 1 + (number < kHighTagForm ? 0 : GroupCount(number, 7));
  return identifierSize + 1 + LongLengthOctets(header.length);
}

int32_t BerElementSize(const ASN1BerHeader& header) {
  // The indefinite length is a marker and not a count, so it is passed on instead of being added.
  return header.IsIndefinite() ? kBerIndefiniteLength : BerHeaderSize(header) + header.length;
}

int32_t BerSignedIntegerSize(int32_t value) {
  return IntegerSize(value);
}

int32_t BerUnsignedIntegerSize(uint32_t value) {
  return IntegerSize(value);
}

void BerAppendBase128(Bytes& octets, uint32_t number) {
  // The highest group goes first, and all but the last have the top bit set: 300 becomes 82 2C.
  for (int32_t group = GroupCount(number, 7) - 1; group >= 0; --group) {
    const uint32_t bits = (number >> (7 * group)) & kLowSevenBits;
    octets.push_back(static_cast<uint8_t>(group > 0 ? bits | kMoreBit : bits));
  }
}

}  // namespace velafon
