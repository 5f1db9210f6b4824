/*
 * Checks the PER and BER coding of single ASN.1 types against octets written out in hex, and the
 * statuses returned for values and input that must be refused. Most tests are tables: `Make`
 * compiles the row's type as `T` in a test schema and lets the row's `Fill` set the value, which
 * is then encoded, or an empty value is decoded from the row's octets. Since every row defines the
 * same name `T`, decoding by that name must follow the `Make` of its own row.
 */
#include "asn1/coding.h"

#include <gtest/gtest.h>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/values/bit_string.h"
#include "asn1/values/real.h"
#include "platform/text.h"
#include "tests/asn1/hex.h"
#include "tests/asn1/test_schema.h"

namespace velafon::test {
namespace {

using Fill = std::function<void(ASN1Slot)>;

// Makes the long inputs of the tables, such as 16384 elements or 1000 nested headers.
std::string Repeat(std::string_view text, size_t count) {
  return Join(std::vector(count, std::string(text)), "");
}

template <typename T>
Fill Is(T contents) {
  // The contents are captured by value, because the fill runs later, inside `Make`, when the
  // argument of `Is` may be gone.
  return [contents](ASN1Slot slot) { slot = contents; };
}

Fill Trues(size_t count) {
  return [count](const ASN1Slot& list) {
    for (size_t i = 0; i < count; ++i) {
      list.Append() = true;
    }
  };
}

// `count` is in bits and may end inside an octet: Bits("ff", 5) is 11111, which BER sends as 03
// f8, three unused bits and then the padded octet.
Fill Bits(const char* hex, size_t count) {
  return [=](ASN1Slot slot) {
    ASN1BitString bits;
    bits.SetBits(Hex(hex), count);
    slot = ASN1View(bits);
  };
}

// Sets `p` to TRUE before the component that the fill sets, so that its alignment shows.
Fill AfterABit(const char* name, const Fill& fill) {
  // An aligned component after `p` starts a new octet, leaving 80 for `p` and seven bits of
  // padding. One that is not aligned shares the octet: IA5String (SIZE (1)) with "a" (61) gives
  // b080, the bit 1 followed by 01100001.
  return [=](const ASN1Slot& value) {
    value["p"] = true;
    fill(value[name]);
  };
}

// Without a fill the value stays empty, ready to be decoded into or to show what a missing value
// does. The type may refer to `T` itself, which is how the nesting tests recurse.
ASN1ValuePtr Make(
    const std::string& type, const Fill& fill = [](const ASN1Slot&) {}) {
  LoadTestSchema("T ::= " + type);
  ASN1Builder builder(kTestModule, "T");
  fill(builder);
  return builder.Take();
}

// What the built-in schemas use is checked against other programs; this is the rest.
TEST(Coding, ValuesGoBothWaysInPerAndBer) {
  // Examples of the PER column: for INTEGER (0..7, ...) the 5 is an extension bit 0 and then 101,
  // so 0101 0000 or 50, while 300 lies outside the root and becomes the bit 1, padding, a length
  // of 2 and 012c. For INTEGER (-5..5) the -1 is sent as its distance 4 from the lower bound, in
  // four bits: 40.
  const struct {
    std::string type;
    Fill fill;
    // A row leaves out `indefiniteBer` where the encoder writes definite lengths in either mode,
    // as for an explicit tag around a BOOLEAN. Rows with a SEQUENCE or SET give it.
    std::string per, ber, indefiniteBer = ber;
  } cases[] = {
      {"[1] EXPLICIT BOOLEAN", Is(true), "80", "a103 0101ff"},
      {"INTEGER (0..7, ...)", Is(5), "50", "020105"},
      {"INTEGER (0..7, ...)", Is(300), "80 02012c", "0202012c"},
      {"INTEGER (-5..5)", Is(-1), "40", "0201ff"},
      {"INTEGER (0..4294967295)", Is(0x80000000), "c0 80000000", "0205 0080000000"},
      {"ENUMERATED { a (1), b (5), ..., c (9) }", Is(5), "40", "0a0105"},
      {"ENUMERATED { a (1), b (5), ..., c (9) }", Is(9), "80", "0a0109"},
      {"OBJECT IDENTIFIER", Is("0.0.8.2250.0.4"), "06 0008914a0004", "0606 0008914a0004"},
      {"OBJECT IDENTIFIER", Is("2.100.5"), "03 813405", "0603 813405"},
      {"BMPString (SIZE (1..256))", Is("AЖ"), "01 00410416", "1e04 00410416"},
      {"NumericString (SIZE (1..4, ...))", Is("12 45"), "80 05 230560", "1205 3132203435"},
      {"IA5String (SIZE (3)) (FROM (\"ba\"))", Is("bab"), "a0", "1603 626162"},
      {"VisibleString", Is(""), "00", "1a00"},
      {"BIT STRING (SIZE (8))", Bits("a5", 8), "a5", "0302 00a5"},
      {"BIT STRING (SIZE (0..16))", Bits("ff", 5), "28f8", "0302 03f8"},
      {"BIT STRING", Bits("6e5dc0", 18), "12 6e5dc0", "0304 066e5dc0"},
      {"SET SIZE (1..4) OF BOOLEAN", Trues(1), "20", "3103 0101ff", "3180 0101ff 0000"},
      {"[2] EXPLICIT SEQUENCE SIZE (1, ...) OF BOOLEAN", Trues(2), "80 02 c0",
       "a208 3006 0101ff0101ff", "a280 3080 0101ff0101ff 0000 0000"},
      {"SEQUENCE OF BOOLEAN", Trues(16384), "c1" + Repeat("ff", 2048) + "00",
       "3082c000" + Repeat("0101ff", 16384), "3080" + Repeat("0101ff", 16384) + "0000"},
      {"SEQUENCE { list SEQUENCE OF BOOLEAN, after BOOLEAN, two OCTET STRING (SIZE (2)) }",
       [](const ASN1Slot& value) {
         // In PER the list is a length 01 and one bit. `after` and `two` follow at once, since an
         // OCTET STRING of fixed size 2 is not aligned: 1, 0 and sixteen ones give bf ff c0.
         value["list"].Append() = true;
         value["after"] = false;
         value["two"] = Hex("ffff");
       },
       "01 bfffc0", "300c 30030101ff 010100 0402ffff", "3080 30800101ff0000 010100 0402ffff 0000"},
      {"[3] CHOICE { a SEQUENCE { }, ..., b [0] EXPLICIT NULL }",
       [](const ASN1Slot& value) { value.Select("a"); }, "00", "a302 3000", "a304 30800000"},
      {"CHOICE { a BOOLEAN, ..., b [0] EXPLICIT NULL }",
       [](const ASN1Slot& value) { value.Select("b"); }, "80 0100", "a002 0500"},
  };
  for (const auto& [type, fill, per, ber, indefiniteBer] : cases) {
    SCOPED_TRACE(type);
    const ASN1ValuePtr value = Make(type, fill);
    EXPECT_TRUE(ASN1View(value).IsValid());
    EXPECT_EQ(EncodePer(value), Hex(per));
    EXPECT_EQ(EncodeBer(value), Hex(ber));
    EXPECT_EQ(EncodeBer(value, false), Hex(indefiniteBer));
    // Decoding one encoding and writing the other compares the value with a column that its own
    // decoder never saw, so a mistake made alike in reading and writing does not cancel out.
    EXPECT_EQ(EncodeBer(DecodePer(kTestModule, "T", Hex(per))), Hex(ber));
    EXPECT_EQ(EncodePer(DecodeBer(kTestModule, "T", Hex(ber))), Hex(per));
    EXPECT_EQ(EncodePer(DecodeBer(kTestModule, "T", Hex(indefiniteBer))), Hex(per));
    // A clone must carry the whole value, not just its type.
    EXPECT_EQ(EncodePer(value->Clone()), Hex(per));
  }
}

// The bytes were made once by Erlang's ASN.1 compiler (erlc -bper) from the same types and values.
TEST(Coding, PerGivesTheBytesOfAnotherCompiler) {
  // For example (true, 200, -20): `p` and the extension bit of `i` give c0; 200 needs the two
  // octets 00c8, as c8 alone would be negative; then comes the extension bit of `j` as 80, and 01
  // ec for -20.
  const auto numbers = [](bool p, int32_t i, int32_t j) -> Fill {
    return [=](const ASN1Slot& value) {
      value["p"] = p;
      value["i"] = i;
      value["j"] = j;
    };
  };
  // The BOOLEAN `c` shows where the component before it ended. An empty BIT STRING (SIZE (0..16))
  // still aligns: `p` and the length 0 give 80, and `c` opens the next octet with another 80.
  // Without that padding the result would be the single octet 82.
  const auto withTail = [](const Fill& fill) -> Fill {
    return [=](const ASN1Slot& value) {
      fill(value);
      value["c"] = true;
    };
  };
  const std::string numbersType =
      "SEQUENCE { p BOOLEAN, i INTEGER (0..7, ...), j INTEGER (-10..10, ...) }";
  // `tail` adds a component to the type, and must go together with `withTail`, which sets it.
  const auto bitThen = [](const std::string& type, const std::string& tail = "") {
    return "SEQUENCE { p BOOLEAN, s " + type + tail + " }";
  };
  const std::string c = ", c BOOLEAN";
  const struct {
    std::string type;
    Fill fill;
    std::string erlang;
  } cases[] = {
      {numbersType, numbers(true, 200, -20), "c00200c88001ec"},
      {numbersType, numbers(false, -1, -200), "4001ff8002ff38"},
      {numbersType, numbers(true, 128, 100000), "c002008080030186a0"},
      {numbersType, numbers(true, 5, INT32_MIN), "ac0480000000"},
      {bitThen("OBJECT IDENTIFIER"), AfterABit("s", Is("2.100.3")), "8003813403"},
      {bitThen("OBJECT IDENTIFIER"), AfterABit("s", Is("2.48")), "80028100"},
      {bitThen("OBJECT IDENTIFIER"), AfterABit("s", Is("2.175.1")), "8003817f01"},
      {bitThen("OBJECT IDENTIFIER"), AfterABit("s", Is("2.47.1")), "80027f01"},
      {bitThen("BIT STRING (SIZE (0..16))"), AfterABit("s", Bits("f8", 5)), "94f8"},
      {bitThen("BIT STRING (SIZE (0..16))", c), withTail(AfterABit("s", Bits("", 0))), "8080"},
      {bitThen("BIT STRING (SIZE (0..16))", c), withTail(AfterABit("s", Bits("f8", 5))), "94fc"},
      {bitThen("BIT STRING (SIZE (0..255))"), AfterABit("s", Bits("f8", 5)), "8005f8"},
      {bitThen("BIT STRING (SIZE (16))"), AfterABit("s", Bits("abcd", 16)), "d5e680"},
      {bitThen("BIT STRING (SIZE (17))"), AfterABit("s", Bits("d5e680", 17)), "80d5e680"},
      {bitThen("IA5String (SIZE (1))"), AfterABit("s", Is("a")), "b080"},
      {bitThen("IA5String (SIZE (2))"), AfterABit("s", Is("ab")), "806162"},
      {bitThen("BMPString (SIZE (1))"), AfterABit("s", Is("A")), "800041"},
      {bitThen("NumericString (SIZE (4))"), AfterABit("s", Is("1234")), "802345"},
      {bitThen("IA5String (SIZE (0..1))", c), withTail(AfterABit("s", Is("a"))), "d860"},
      {bitThen("NumericString (SIZE (1..3))", c), withTail(AfterABit("s", Is("1"))), "85"},
      {bitThen("NumericString (SIZE (0..4))", c), withTail(AfterABit("s", Is("1"))), "9028"},
      {bitThen("OCTET STRING (SIZE (2))"), AfterABit("s", Is(Hex("abcd"))), "d5e680"},
      {bitThen("OCTET STRING (SIZE (0..1))", c), withTail(AfterABit("s", Is(Hex("ab")))), "c0ab80"},
      {bitThen("OCTET STRING (SIZE (0..1))", c), withTail(AfterABit("s", Is(Bytes()))), "8080"},
      {bitThen("IA5String (FROM (\"ab\")) (SIZE (1..2, ...))"), AfterABit("s", Is("ab")), "a8"},
      {bitThen("IA5String (FROM (\"ab\")) (SIZE (1..2, ...))"), AfterABit("s", Is("abba")),
       "c00460"},
  };
  for (const auto& [type, fill, erlang] : cases) {
    // Several rows have the same type, so the octets are needed to tell them apart.
    SCOPED_TRACE(type + ' ' + erlang);
    const ASN1ValuePtr value = Make(type, fill);
    EXPECT_EQ(EncodePer(value), Hex(erlang));
    const ASN1ValuePtr decoded = DecodePer(kTestModule, "T", Hex(erlang));
    // A failed decode ends the test here, before the null value is printed.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(ASN1View(decoded).Print(), ASN1View(value).Print());
  }
}

TEST(Coding, AnEmptyBitStringIsSentAsTheFewestZerosAllowed) {
  // The length is sent as its distance from 6, three zero bits, and padded to an octet. The second
  // octet holds the six zeros that the lower bound demands.
  EXPECT_EQ(EncodePer(Make("BIT STRING (SIZE (6..10))")), Hex("0000"));
}

TEST(Coding, PerRefusesWhatTheTypeDoesNotAllow) {
  // Leaves the value as `Make` created it, with no alternative chosen and no component set.
  const auto nothing = [](const ASN1Slot&) {};
  // The last row succeeds because its `a` stands after the extension mark, and such a component
  // may be absent even without OPTIONAL. The ENUMERATED values are 0 and 1, so 2 is the first bad
  // one.
  const std::tuple<std::string, Fill, ASN1Status> cases[] = {
      {"INTEGER (1..8)", Is(9), kASN1OutsideConstraint},
      {"INTEGER (1..8)", Is(0), kASN1OutsideConstraint},
      {"OCTET STRING (SIZE (4))", Is("abc"), kASN1OutsideConstraint},
      {"SEQUENCE SIZE (1..2) OF BOOLEAN", Trues(3), kASN1OutsideConstraint},
      {"IA5String (FROM (\"0123\"))", Is("14"), kASN1Failed},
      {"ENUMERATED { a, b }", Is(2), kASN1BadIndex},
      {"CHOICE { a NULL }", nothing, kASN1ValueMissing},
      {"SEQUENCE { a NULL }", nothing, kASN1ValueMissing},
      {"SEQUENCE { a NULL }", [](const ASN1Slot& value) { value["a"] = ASN1Real(1.0); },
       kASN1WrongType},
      {"SEQUENCE { ..., a NULL }", nothing, kASN1Ok}};
  for (const auto& [type, fill, status] : cases) {
    // A new stream for each row, so that what a failed row wrote cannot reach the next.
    ASN1PerOutputStream stream;
    EXPECT_EQ(Make(type, fill)->PerEncode(stream), status) << type;
  }
}

TEST(Coding, HostilePerFailsWithoutHarm) {
  // Some rows traced: in 60 the extension bit is 0 and the index 11, or 3, while the alternatives
  // end at 2. The octet c4 announces 4 * 16384 = 65536 elements; a NULL takes no bits, so without
  // a limit a few octets could demand any amount of memory. In `next T OPTIONAL` a set bit goes
  // one level down: 63 of them make 64 levels, which is allowed, and 64 make one too many.
  const std::tuple<std::string, std::string, ASN1Status> cases[] = {
      {"CHOICE { a [0] NULL, b [1] NULL, c [2] NULL, ... }", "60", kASN1BadIndex},
      {"CHOICE { a NULL, ... }", "c0 04ffffffff 00", kASN1BadIndex},
      {"IA5String (FROM (\"012\"))", "01 c0", kASN1BadIndex},
      {"BMPString", "ff 0041", kASN1Failed},
      {"SEQUENCE { ... }", "c0 ff ff", kASN1Failed},
      {"SEQUENCE OF NULL", "c4 c4 c4 00", kASN1Failed},
      {"SEQUENCE OF NULL", "c4 00", kASN1Ok},
      // Values that take no bits are counted over the whole input, open types included.
      {"SEQUENCE (SIZE (2)) OF SEQUENCE OF NULL", "c400 c400", kASN1Failed},
      {"SEQUENCE (SIZE (2)) OF SEQUENCE OF NULL", "c400 00", kASN1Ok},
      {"SEQUENCE (SIZE (2)) OF SEQUENCE { ..., a SEQUENCE OF NULL }", "8080 02c400 8080 02c400",
       kASN1Failed},
      {"SEQUENCE (SIZE (2)) OF SEQUENCE { ..., a SEQUENCE OF NULL }", "8080 02c400 8080 0100",
       kASN1Ok},
      {"SEQUENCE { next T OPTIONAL }", Repeat("ff", 7) + "fe", kASN1Ok},
      {"SEQUENCE { next T OPTIONAL }", Repeat("ff", 8) + "00", kASN1TooDeep}};
  for (const auto& [type, hex, status] : cases) {
    // The stream is new for each row, so the count of values without bits starts again at zero.
    ASN1PerInputStream stream(Hex(hex));
    EXPECT_EQ(Make(type)->PerDecode(stream), status) << type;
  }
}

TEST(Coding, NestingThroughExtensionAdditionsIsLimitedToo) {
  // An extension addition travels as an open type, octets with a length of their own. The depth
  // must be carried into them, or each level would start counting from zero and the limit would
  // never be reached.
  const ASN1ValuePtr value = Make("SEQUENCE { ..., next T }", [](const ASN1Slot& top) {
    std::vector<ASN1Slot> path{top};
    // `path` starts with the top value, so the loop ends with kMaxDepth + 1 levels, one more than
    // decoding allows.
    while (path.size() <= ASN1PerInputStream::kMaxDepth) {
      path.push_back(path.back()["next"]);
    }
  });
  EXPECT_FALSE(DecodePer(kTestModule, "T", EncodePer(value).value()));
  // Without its top level the same value has exactly kMaxDepth levels and must pass.
  EXPECT_TRUE(DecodePer(kTestModule, "T", EncodePer(ASN1View(value)["next"]).value()));
}

TEST(Coding, MalformedBerSaysWhereItFailed) {
  // Some rows traced: 1002 is the tag of a SEQUENCE without the bit 20 that marks it as
  // constructed. In 3003 0402 6162 the string claims two octets, but the SEQUENCE ends after the
  // first. In 0302 0800 eight unused bits are claimed, where seven is the most. The last two rows
  // open a new level with every two octets.
  const std::tuple<std::string, std::string, ASN1Status> cases[] = {
      {"BOOLEAN", "01", kASN1Failed},
      {"BOOLEAN", "0102ffff", kASN1BerWrongHeader},
      {"INTEGER (0..9)", "0200", kASN1BerWrongHeader},
      {"[1] EXPLICIT NULL", "a100 0500", kASN1BerNoInnerHeader},
      {"[1] EXPLICIT NULL", "a103 050100", kASN1BerWrongInnerHeader},
      {"[1] EXPLICIT NULL", "a180 0500", kASN1BerNoEndOfContents},
      {"[1] EXPLICIT NULL", "a180 0500 0500", kASN1BerWrongEndOfContents},
      {"[1] CHOICE { a NULL }", "a202 0500", kASN1BerWrongHeader},
      {"[1] CHOICE { a NULL }", "a103 0101ff", kASN1BerUnknownAlternative},
      {"SEQUENCE { a NULL }", "1002 0500", kASN1BerPrimitiveSequence},
      {"SEQUENCE { a NULL }", "3004 0500 0000", kASN1Failed},
      {"SEQUENCE { a NULL, b BOOLEAN }", "3003 0101ff", kASN1Failed},
      {"SEQUENCE { a OCTET STRING }", "3003 0402 6162", kASN1Failed},
      {"BIT STRING", "0302 0800", kASN1Failed},
      {"OBJECT IDENTIFIER", "0602 8200", kASN1Failed},
      {"OCTET STRING", Repeat("2480", 1000), kASN1TooDeep},
      {"CHOICE { not [2] T, end NULL }", Repeat("a280", 1000), kASN1TooDeep}};
  for (const auto& [type, hex, status] : cases) {
    ASN1BerInputStream stream(Hex(hex));
    // The nested rows have 4000 digits, so only the first 20 are printed.
    EXPECT_EQ(Make(type)->BerDecode(stream), status) << type << ' ' << hex.substr(0, 20);
  }
}

// A string in segments is joined as they are read; one that fails part way keeps none of them.
TEST(Coding, ABerStringInSegmentsIsJoinedOrLeftEmpty) {
  // In the first row a segment is itself made of segments, 2403 around 040163. In the second the
  // inner tag is 0c instead of 04, and in the third five octets are claimed and two are there;
  // both also lose the "ab" already read. In the last, 1e0104 brings half a BMP character, which
  // is dropped without an error.
  const std::tuple<std::string, std::string, ASN1Status, std::u32string> cases[] = {
      {"OCTET STRING", "2480 04026162 2403 040163 0000", kASN1Ok, U"abc"},
      {"OCTET STRING", "2480 04026162 2403 0c0163 0000", kASN1Failed, U""},
      {"OCTET STRING", "2480 04026162 04056364", kASN1Failed, U""},
      {"BMPString", "3e80 1e020041 1e020416 0000", kASN1Ok, U"A\u0416"},
      {"BMPString", "3e80 1e020041 1e0104 0000", kASN1Ok, U"A"}};
  for (const auto& [type, hex, status, codes] : cases) {
    ASN1BerInputStream stream(Hex(hex));
    const ASN1ValuePtr value = Make(type);
    EXPECT_EQ(value->BerDecode(stream), status) << type << ' ' << hex;
    // Checked after failures too, as the value must then be empty. The octets of an OCTET STRING
    // are compared as one character each.
    EXPECT_EQ(ASN1View(value).GetChars(), codes) << type << ' ' << hex;
  }
}

TEST(Coding, RealIsNeverCoded) {
  ASN1Real real(1.5);
  EXPECT_EQ(ASN1View(real).Print(), "REAL = 1.5");
  EXPECT_FALSE(EncodePer(real));
  EXPECT_FALSE(EncodeBer(real));
  // Each of these four encodings is refused with a status of its own, so a caller can tell them
  // apart.
  for (const auto& [hex, status] :
       {std::pair{"0100", 100}, {"028001", 101}, {"020331", 102}, {"024000", 103}}) {
    ASN1PerInputStream stream(Hex(hex));
    EXPECT_EQ(real.PerDecode(stream), status);
  }
}

TEST(Coding, UnknownExtensionsAreKeptPrintedAndSentAgain) {
  LoadTestSchema("T ::= SEQUENCE { a CHOICE { b NULL, ... }, ..., c NULL OPTIONAL }");
  // The bits of c2 80 are 1 for additions in the SEQUENCE, 1 for an alternative beyond the root, 0
  // for a small number and 000101 for 5. Then 02 0102 is that alternative's contents. In 04 40 the
  // number 2 means three additions, and the bits 001 say that only the third is present; 0103 is
  // its contents.
  const Bytes wire = Hex("c2 80 020102 04 40 0103");
  const ASN1ValuePtr value = DecodePer(kTestModule, "T", wire);
  EXPECT_TRUE(ASN1View(value).IsValid());
  // The known alternative `b` has index 0 and the additions are numbered after it: 1 + 5 = 6.
  EXPECT_EQ(ASN1View(value)["a"].GetSelectedIndex(), 6);
  EXPECT_EQ(EncodePer(value), wire);
  // What is kept are the undecoded octets of a type that the schema does not know. PER can repeat
  // them as they came, but the BER encoder refuses the value.
  EXPECT_FALSE(EncodeBer(value));
  EXPECT_EQ(ASN1View(value).Print(), R"(SEQUENCE (T) = {
  a CHOICE (T.a) = 6 (<unknown extension>) = {
    <open type encoding> (2 octet(s)) = {
      00000000: 01 02                                              ..
    }
  },
  ...,
  c OPTIONAL <absent>,
  <unknown extension> <absent>,
  <unknown extension> <open type encoding> (1 octet(s)) = {
    00000000: 03                                                 .
  }
})");
}

TEST(Coding, GatewayProfilesKeepTheirFileFormat) {
  ASSERT_TRUE(LoadBuiltInASN1Modules());
  ASN1Builder profile(kVelafonModule, "GatewayProfile");
  // The slot refers to the element inside `profile`, so what is set through it appears in
  // `profile.View()`.
  const ASN1Slot gateway = profile["gateways"].Append();
  gateway["address"] = "gw";
  gateway["port"] = 1720;
  gateway["enabled"] = true;
  // The octets are spelled out because a change to the schema that still decodes its own output
  // would pass a round trip and yet make saved profiles unreadable. Here 6777 is "gw" and 06b8 is
  // 1720.
  EXPECT_EQ(EncodePer(profile.View()), Hex("00 01 4040 6777 06b8 80"));
}

}  // namespace
}  // namespace velafon::test
