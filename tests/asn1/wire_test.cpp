/*
 * Checks the layers below the ASN.1 values: bit and octet streams, the list that cuts data into
 * chunks, and the functions that write and read PER and BER numbers, lengths, headers and strings.
 * Many cases pair a value with its expected hex and run both ways, encoding to the hex and
 * decoding from it. The others feed in short, oversized or malformed input and look at the status,
 * the error code or the read position, since a failed PER number or plain BER element must leave
 * the reader where it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "asn1/wire/ber.h"
#include "asn1/wire/chunk_list.h"
#include "asn1/wire/per.h"
#include "core/format.h"
#include "tests/asn1/hex.h"

namespace velafon::test {
namespace {

TEST(BitStreams, ReadBackWhatWasWrittenAtEveryBitOffset) {
  const Bytes bits = Hex("a5 3c ff 81 e0");
  for (unsigned offset = 0; offset < 8; ++offset) {
    ASN1PerOutputStream out;
    out.WriteNumber(0, offset);
    // Only the top 3 bits of the last octet belong to the 35, so the other ones must be dropped;
    // read back, ff has become e0.
    out.WriteBits(35, Hex("a5 3c ff 81 ff"));
    out.WriteNumber(0xDEADBEEF, 32);
    EXPECT_EQ(out.GetSizeInBits(), offset + 67);

    ASN1PerInputStream in(out.GetOctets());
    in.ReadNumber(offset);
    EXPECT_EQ(in.ReadBits(35), bits);
    EXPECT_EQ(in.ReadNumber(32), 0xDEADBEEF);
    const size_t left = in.GetBitsLeft();
    EXPECT_FALSE(in.ReadBits(left + 1));
    // Times 8 this count wraps round to 0 bits, which would seem to fit; it has to fail all the
    // same.
    EXPECT_FALSE(in.ReadOctets(SIZE_MAX / 8 + 1));
    EXPECT_EQ(in.GetBitsLeft(), left);
  }
}

TEST(BitStreams, AlignWithOnesOrZeros) {
  ASN1PerOutputStream out;
  for (const bool withOnes : {true, false}) {
    out.WriteNumber(0b101, 3);
    out.AlignWrite(withOnes);
    // The stream is already at an octet boundary, so this adds nothing: 101 filled with ones is
    // bf, with zeros a0.
    out.AlignWrite(true);
  }
  EXPECT_EQ(ToHex(out.GetOctets()), "bfa0");
}

TEST(BitStreams, DiscardOnlyWhatNoPositionNeeds) {
  ASN1PerInputStream in(Hex("01 02 03 04"));
  in.ReadOctet();
  in.PushPosition();
  in.ReadOctets(2);
  // The saved position still needs octet 02, so only 01 may go, though three octets have been
  // read.
  in.DiscardConsumed();
  EXPECT_EQ(ToHex(in.GetOctets()), "020304");
  EXPECT_TRUE(in.PopPosition());
  EXPECT_EQ(in.ReadOctet(), 2);
  EXPECT_FALSE(in.PopPosition());
}

TEST(ChunkList, CutsContentsIntoPerFragments) {
  // A PER fragment holds 1 to 4 times 16384 octets, and the rest follows: 50000 is 3 * 16384 =
  // 49152 and then 848.
  const std::pair<size_t, std::vector<size_t>> cases[] = {
      {100000, {65536, 32768, 1696}}, {50000, {49152, 848}}, {16383, {16383}}, {0, {}}};
  for (const auto& [total, expected] : cases) {
    ASN1ChunkList list;
    list.SetData(Bytes(total, 7));
    std::vector<size_t> sizes;
    std::ranges::transform(list.GetChunks(), std::back_inserter(sizes), &ASN1Chunk::size);
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(list.GetContiguousCopy(), Bytes(total, 7));
  }
}

// Each item follows a single 1 bit, which shows whether it aligns.
template <typename Encode, typename Decode>
void ExpectPer(std::string_view hex, uint32_t value, Encode encode, Decode decode) {
  SCOPED_TRACE(hex);
  ASN1PerOutputStream out;
  out.WriteBit(true);
  encode(out, value);
  EXPECT_EQ(out.GetContiguousCopy(), Hex(hex));
  ASN1PerInputStream in(out.GetOctets());
  in.ReadBit();
  const auto decoded = decode(in);
  ASSERT_TRUE(decoded);
  // Building the decoder's own result type from the value lets one line check plain numbers and
  // structures alike.
  EXPECT_EQ(*decoded, decltype(std::decay_t<decltype(*decoded)>{}){value});
  EXPECT_EQ(in.GetReadPosition(), out.GetSizeInBits());
}

TEST(Per, ConstrainedNumbersTakeTheFormOfTheirRange) {
  // After the leading 1 bit, a range of one value takes no bits, 255 values take 8 unaligned bits,
  // 256 values an aligned octet and 65536 values two. Beyond that an octet count comes first:
  // 0..65536 needs up to 3 octets, so a count of 2 is sent as 01 in two bits, giving a0.
  const struct {
    uint32_t lower, upper, value;
    const char* hex;
  } cases[] = {{5, 5, 5, "80"},
               {0, 7, 5, "d0"},
               {1, 255, 255, "ff00"},
               {0, 255, 5, "8005"},
               {1, 65536, 259, "800102"},
               {0, 65536, 258, "a00102"},
               {0, UINT32_MAX, UINT32_MAX, "e0ffffffff"}};
  for (const auto& one : cases) {
    ExpectPer(
        one.hex, one.value,
        [&](auto& out, uint32_t value) {
          PerEncodeConstrainedWholeNumber(out, one.lower, one.upper, value);
        },
        [&](auto& in) { return PerDecodeConstrainedWholeNumber(in, one.lower, one.upper); });
  }
}

TEST(Per, UnboundedNumbersAndLengths) {
  ExpectPer("80 0100", 0, PerEncodeSemiConstrainedNumber, PerDecodeSemiConstrainedNumber);
  ExpectPer("80 02012c", 300, PerEncodeSemiConstrainedNumber, PerDecodeSemiConstrainedNumber);
  // A small number up to 63 is a 0 bit and six more; 64 sets that bit and takes the aligned form
  // with an octet count. A small length is sent less one, so there 64 still fits and 65 is the
  // first that does not.
  ExpectPer("bf", 63, PerEncodeNormallySmallNumber, PerDecodeNormallySmallNumber);
  ExpectPer("c0 0140", 64, PerEncodeNormallySmallNumber, PerDecodeNormallySmallNumber);
  ExpectPer("bf", 64, PerEncodeNormallySmallLength, PerDecodeNormallySmallLength);
  ExpectPer("c0 41", 65, PerEncodeNormallySmallLength, PerDecodeNormallySmallLength);
  ExpectPer("80 7f", 127, PerEncodeLengthDeterminant, PerDecodeLengthDeterminant);
  ExpectPer("80 8080", 128, PerEncodeLengthDeterminant, PerDecodeLengthDeterminant);
  ExpectPer("80 bfff", 16383, PerEncodeLengthDeterminant, PerDecodeLengthDeterminant);

  ASN1PerOutputStream out;
  // One call announces one fragment: c4 means 4 * 16384, and true that more follows. 20000 is no
  // multiple of 16384 and writes nothing, so c3 for 49152 comes next.
  EXPECT_EQ(PerEncodeLengthDeterminant(out, 200000), (PerLength{65536, true}));
  EXPECT_EQ(PerEncodeFragmentLength(out, 20000), kASN1BadFragmentLength);
  EXPECT_EQ(PerEncodeFragmentLength(out, 49152), kASN1Ok);
  EXPECT_EQ(ToHex(out.GetOctets()), "c4c3");
}

TEST(Per, AFailedNumberLeavesThePositionAlone) {
  const std::pair<const char*, ASN1Status> cases[] = {
      {"80 05 0102030405", kASN1BadCount}, {"80 00", kASN1BadCount}, {"80 02 01", kASN1Failed}};
  for (const auto& [hex, status] : cases) {
    ASN1PerInputStream in(Hex(hex));
    EXPECT_EQ(PerDecodeNormallySmallNumber(in).GetStatus(), status) << hex;
    EXPECT_EQ(in.GetReadPosition(), 0U);
  }
}

TEST(Ber, HeadersGoBothWays) {
  // Tags from 31 on use the long form in base 128: 200 is 1 * 128 + 72, hence 81 48. The texts
  // stop after the header, so reading it must not need the contents.
  const std::pair<const char*, ASN1BerHeader> cases[] = {
      {"30 80", {16, true, kBerIndefiniteLength}},
      {"61 7f", {MakeTag(ASN1TagClass::kApplication, 1), true, 127}},
      {"9f1f 8180", {MakeTag(ASN1TagClass::kContext, 31), false, 128}},
      {"1f8148 82012c", {200, false, 300}},
      {"1f81ffffff7f 847fffffff", {kASN1MaxTagNumber, false, INT32_MAX}}};
  for (const auto& [hex, header] : cases) {
    ASN1BerInputStream in(Hex(hex));
    EXPECT_EQ(BerReadHeader(in), header) << hex;
    ASN1BerOutputStream out;
    BerWriteHeader(out, header);
    EXPECT_EQ(out.GetContiguousCopy(), Hex(hex));
    EXPECT_EQ(BerHeaderSize(header), std::ssize(Hex(hex)));
  }
}

TEST(Ber, IntegersAreMinimalTwosComplement) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "00"},  {127, "7f"},  {128, "0080"},  {INT32_MAX, "7fffffff"},
      {-1, "ff"}, {-128, "80"}, {-129, "ff7f"}, {INT32_MIN, "80000000"}};
  for (const auto& [value, hex] : cases) {
    ASN1BerOutputStream out;
    BerWriteSignedInteger(out, value);
    EXPECT_EQ(ToHex(out.GetOctets()), hex);
    ASN1BerInputStream in(Hex(hex));
    EXPECT_EQ(BerReadInteger(in, BerSignedIntegerSize(value)), value);
  }
  // Five octets are accepted when the value fits: five times ff is -1. The next five are 2^32, and
  // ff00000000 is -2^32, which would pass for 0 if its leading ff were just dropped.
  ASN1BerInputStream in(Hex("ffffffffff 0100000000"));
  EXPECT_EQ(BerReadInteger(in, 5), -1);
  EXPECT_FALSE(BerReadInteger(in, 5));
  EXPECT_EQ(in.errorCode, ASN1BerError::kIntegerTooLarge);
  ASN1BerInputStream belowRange(Hex("ff00000000"));
  EXPECT_FALSE(BerReadInteger(belowRange, 5));
}

TEST(Ber, StringsAreJoinedFromSegmentsOrSayHowTheyAreMalformed) {
  using enum ASN1BerError;
  // Input that merely stops early gives no string but leaves kNone, which sets it apart from
  // malformed input. Segments may nest, as c does in the second case, and must have the tag 4 that
  // is passed below, so 0c is refused.
  const std::tuple<const char*, const char*, ASN1BerError> cases[] = {
      {"04 850000000003 616263", "abc", kNone},
      {"2480 04026162 2403 040163 0000", "abc", kNone},
      {"2409 2480 0403616263 0000", "abc", kNone},
      {"2480 040161", nullptr, kNone},
      {"04 847fffffff 61", nullptr, kNone},
      {"1f8fffffff7f 00", nullptr, kTagTooLarge},
      {"04 ff", nullptr, kReservedLength},
      {"04 84ffffffff", nullptr, kLengthTooLarge},
      {"2403 0c0161", nullptr, kWrongSegmentTag},
      {"2402 0000", nullptr, kMisplacedEndOfContents},
      {"2404 0480 0000", nullptr, kIndefinitePrimitive}};
  for (const auto& [hex, text, error] : cases) {
    ASN1BerInputStream in(Hex(hex));
    const std::optional<ASN1BerHeader> header = BerReadHeader(in);
    const auto octets = header ? BerReadStringContents(in, *header, 4) : kASN1Failed;
    EXPECT_STREQ(octets ? std::string(AsText(*octets)).c_str() : nullptr, text) << hex;
    EXPECT_EQ(in.errorCode, error) << hex;
  }
}

// Each case gives the reader only the first octets of its text, so that one that looked past them
// would find the rest there.
TEST(Ber, PlainElementsAreReadWhereTheyLieAndNeverPastTheirOctets) {
  // A length may have leading zeros in up to four octets. Five are refused here, though
  // BerReadHeader takes them, and so are long tags and indefinite lengths.
  const std::tuple<const char*, size_t, const char*, const char*> cases[] = {
      {"04 03 616263 ff", 6, "616263", "ff"},
      {"30 820003 616263", 7, "616263", ""},
      {"64 8400000001 61 00", 8, "61", "00"},
      {"04 00", 2, "", ""},
      {"1f 04 03616263", 6, nullptr, nullptr},
      {"04 80 0000", 4, nullptr, nullptr},
      {"04 850000000001 61", 8, nullptr, nullptr},
      {"04 84 00000001 61", 2, nullptr, nullptr},
      {"04 84 00000001 61", 5, nullptr, nullptr},
      {"04 03 6162 63", 4, nullptr, nullptr},
      {"04 00", 1, nullptr, nullptr}};
  for (const auto& [hex, given, contents, rest] : cases) {
    SCOPED_TRACE(Format("%s, of which %u octets", hex, given));
    const Bytes text = Hex(hex);
    ByteView octets = ByteView(text).first(given);
    const std::optional<BerPlainElement> element = BerReadPlainElement(octets);
    ASSERT_EQ(element.has_value(), contents != nullptr);
    if (element) {
      EXPECT_EQ(element->identifier, text[0]);
      EXPECT_EQ(ToHex(element->contents), contents);
      EXPECT_EQ(ToHex(octets), rest);
    } else {
      EXPECT_EQ(octets.size(), given) << "the octets moved on";
    }
  }
}

}  // namespace
}  // namespace velafon::test
