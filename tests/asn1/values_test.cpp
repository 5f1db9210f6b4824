/*
 * Checks how ASN.1 values are built, read, validated, printed and encoded. A test names a schema
 * type to ASN1Builder or the registry, sets components through slots or setters, then reads them
 * back through an ASN1View or compares the PER or BER octets with expected hex. Type definitions
 * come from one registry shared by the whole program, so modules must be loaded before a value is
 * made. Wrong names, wrong kinds and nulls are dropped quietly, which several tests prove by
 * comparing the result before and after.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "asn1/values/bit_string.h"
#include "asn1/values/boolean.h"
#include "asn1/values/choice.h"
#include "asn1/values/integer.h"
#include "asn1/values/object_identifier.h"
#include "asn1/values/sequence.h"
#include "asn1/values/strings.h"
#include "tests/asn1/test_schema.h"

namespace velafon::test {
namespace {

class Values : public testing::Test {
 protected:
  // GoogleTest makes a new fixture for every test, so this load is repeated on the same registry
  // and has to succeed again. After a failure here the test body still runs.
  Values() { EXPECT_TRUE(LoadBuiltInASN1Modules()); }

  ASN1ModuleRegistry& registry = ASN1ModuleRegistry::Instance();
};

TEST_F(Values, ReadingAWrongPathGivesNothing) {
  ASN1Builder message(kH245Module, "MultimediaSystemControlMessage");
  message["request"]["roundTripDelayRequest"]["sequenceNumber"] = 5;
  const ASN1View request = message.View()["request"];
  EXPECT_EQ(request.GetSelected()["sequenceNumber"].GetInteger(), 5U);

  for (const ASN1View absent : {message.View()["response"]["roundTripDelayResponse"], request[""],
                                request.GetSelected()["sequenceNumber"]["deeper"]}) {
    // GetInteger() gives an optional, so a made-up 0 would count as present and fail the check.
    EXPECT_FALSE(absent || absent.GetInteger() || absent.IsTrue() || absent.Clone());
    EXPECT_EQ(absent.GetSelectedIndex(), kASN1NoIndex);
    EXPECT_TRUE(absent.GetElements().empty() && absent.GetOctets().empty());
  }
}

TEST_F(Values, NamesOfLaterVersionsAndNullValuesChangeNothing) {
  ASN1Builder request(kH225Module, "UnregistrationRequest");
  request["requestSeqNum"] = 1;
  request["callSignalAddress"].Append()["netBios"] = Bytes(16);
  const std::optional<Bytes> before = EncodePer(request.View());
  // Without this, two failed encodings would compare equal below and the test would prove nothing.
  ASSERT_TRUE(before);

  request["keepAlive"] = true;
  request["reason"]["ttlExpired"].Append() = "text";
  request["endpointAlias"] = ASN1ValuePtr();
  request["endpointIdentifier"] = ASN1View();
  request["nonStandardData"] = 5;
  request["callSignalAddress"].Append() = ASN1ValuePtr();
  EXPECT_EQ(EncodePer(request.View()), before);

  ASN1Builder unknown(kH225Module, "NoSuchType");
  unknown["field"] = 1;
  EXPECT_FALSE(unknown.Take());
}

TEST_F(Values, AStoredValueTakesTheTagAndConstraintsOfItsPlace) {
  ASN1Builder name(kLDAPModule, "LDAPDN");
  name = "cn";
  ASN1Builder message(kLDAPModule, "LDAPMessage");
  message["messageID"] = ASN1Integer(0, 7, 1);
  // The view has to be stored before Take() below gives the builder's value away. The same text
  // comes out as 4a02636e here, with application tag 10, and as 0402636e in controlType: the tag
  // belongs to the place, not to the value.
  message["protocolOp"]["delRequest"] = name.View();
  std::unique_ptr<ASN1SequenceOf> controls = registry.CreateSequenceOf(kLDAPModule, "Control");
  ASN1Slot(controls.get()).Append()["controlType"] = name.Take();
  message["controls"] = std::move(controls);
  EXPECT_TRUE(message.View().IsValid());
  EXPECT_EQ(EncodeBer(message.View()), FromHex("300f 020101 4a02636e a006 3004 0402636e"));

  ASN1Builder descriptor(kH245Module, "CapabilityDescriptor");
  descriptor["capabilityDescriptorNumber"] = 6;
  auto sets = registry.CreateSequenceOf(kH245Module, "AlternativeCapabilitySet");
  sets->Append(registry.CreateSequenceOf(kH245Module, "CapabilityTableEntryNumber"));
  ASN1Slot(sets->GetElements()[0].get()).Append() = 2;
  descriptor["simultaneousCapabilities"] = std::move(sets);
  // 80 is the presence bit of the optional set and 06 the descriptor number. Both lists hold one
  // element out of 1 to 256, so their counts are written as 1 - 1 = 00, where an unbounded list
  // would give 01. The entry 2 lies in 1..65535 and becomes 2 - 1 = 0001.
  EXPECT_EQ(EncodePer(descriptor.View()), FromHex("80 06 00 00 0001"));
}

TEST_F(Values, ValidityCoversSizesAlphabetsAndMandatoryComponents) {
  const std::tuple<const char*, std::string, bool> aliases[] = {
      {"e164", "#12*", true},
      {"e164", "", false},
      {"e164", "12a", false},
      {"h323-ID", std::string(256, 'a'), true},
      {"h323-ID", std::string(257, 'a'), false}};
  for (const auto& [alternative, text, valid] : aliases) {
    ASN1Builder alias(kH225Module, "AliasAddress");
    alias[alternative] = text;
    EXPECT_EQ(alias.View().IsValid(), valid) << text;
  }

  ASN1Builder record(kVelafonModule, "GatewayRecord");
  // A record with nothing set passes; the missing component counts only once another is set, so an
  // address alone fails until enabled joins it.
  EXPECT_TRUE(record.View().IsValid());
  record["address"] = "gw";
  EXPECT_FALSE(record.View().IsValid());
  record["enabled"] = true;
  EXPECT_TRUE(record.View().IsValid());
  record["port"] = 65536;
  EXPECT_FALSE(record.View().IsValid());
  record["port"] = ASN1Boolean(true);
  EXPECT_FALSE(record.View().IsValid());
}

TEST_F(Values, ComponentsAreSetByIndexAndPrintedForTheLog) {
  LoadTestSchema(R"(T ::= SEQUENCE {
      number INTEGER (-5..5), flag BOOLEAN DEFAULT FALSE, item ENUMERATED { a (3), b (7) },
      name IA5String (SIZE (1..9)), id OBJECT IDENTIFIER OPTIONAL,
      pick CHOICE { none NULL, text BMPString }, list SET SIZE (2, ...) OF NULL })");
  const ASN1ValuePtr value = registry.CreateValue(kTestModule, "T");
  ASN1Sequence& sequence = *value->As<ASN1Sequence>();
  sequence.SetIntegerComponent(sequence.IndexOf("number"), -2);
  sequence.SetBooleanComponent(sequence.IndexOf("flag"), true);
  sequence.SetEnumeratedComponentByIndex(sequence.IndexOf("item"), 1);
  // These are three characters. The print keeps é and puts a dot for the newline and for Ж, so the
  // entry stays on its line.
  sequence.SetTextComponentByName("name", "é\nЖ");
  sequence.SetTextComponentByName("number", "ignored");
  sequence.SetComponent(sequence.IndexOf("missing"), std::make_unique<ASN1Boolean>(true));
  sequence.SetNullChoiceComponent("pick", "none");
  ASN1Slot(&sequence)["list"].Append();

  EXPECT_EQ(sequence.GetEnumeratedComponentByName("item"), 7);
  EXPECT_EQ(ASN1View(sequence.Clone()).Print(), R"(SEQUENCE (T) = {
  number INTEGER (-5..5) = -2,
  flag DEFAULT BOOLEAN = TRUE,
  item ENUMERATED (T.item) = "b" (7),
  name IA5String (SIZE(1..9)) = "é..",
  id OPTIONAL <absent>,
  pick CHOICE (T.pick) = 0 (none) = {
    NULL
  },
  list SET (SIZE(2, ...)) OF NULL size = 1 {
    [0] NULL
  }
})");

  ASN1Choice& pick = *sequence.GetComponentByName("pick")->As<ASN1Choice>();
  pick.SelectText(pick.IndexOf("text"), "abc");
  pick.SelectText(pick.IndexOf("none"), "ignored");
  pick.SelectNull("missing");
  EXPECT_EQ(pick.GetSelectedText(), "abc");
}

TEST_F(Values, ObjectIdentifiersTakeOnlyDottedNumbers) {
  // The first two numbers share one subidentifier, 40 * first + second. 2.175 gives 80 + 175 = 255
  // and is taken; 2.176 gives 256 and is refused below, as is a later number of 2^32.
  for (const char* text : {"1.39", "2.44", "2.175.4294967295", "0.0.20000.0"}) {
    EXPECT_EQ(ASN1ObjectIdentifier(text).GetDottedText(), text);
  }
  ASN1ObjectIdentifier identifier("1.2");
  for (const char* text : {"", "1", "1..2", "1.2.", "1.-2", "1.2a", "2.176", "1.2.4294967296"}) {
    EXPECT_FALSE(identifier.SetDottedText(text)) << text;
  }
  // 2A is 42 = 40 + 2, hence 1.2. 81 announces a further octet that never comes, so that
  // unfinished number is left out.
  identifier.SetOctets({0x2A, 0x05, 0x81});
  EXPECT_EQ(identifier.GetDottedText(), "1.2.5");
}

TEST_F(Values, StringsGrowUpToTheirLimit) {
  ASN1OctetString octets{Bytes(ASN1OctetString::kMaxAppendedCodes - 1)};
  EXPECT_FALSE(octets.Append(ASN1IA5String("ab")));
  EXPECT_TRUE(octets.Append(ASN1IA5String("a")));
  EXPECT_EQ(octets.GetCount(), ASN1OctetString::kMaxAppendedCodes);

  ASN1BitString bits;
  bits.SetSizeConstraint(0, 6, false);
  bits.SetBits(Bytes{0xBF}, 3);
  // The string is appended to itself. Only the top three bits of BF count, so 101 becomes 101101,
  // or b4 with padding, which fills the limit of 6.
  EXPECT_TRUE(bits.Append(bits));
  EXPECT_EQ(ToHex(bits.GetBits()), "b4");
  EXPECT_FALSE(bits.Append(bits));
}

TEST_F(Values, AStringCanBringItsOwnAlphabet) {
  // Thirteen characters need 4 bits each, numbered from # as 0, so 5 is 8 and 1 is 4. The length 7
  // in 1..128 is sent as 6 in 7 bits, which gives 0c after padding.
  EXPECT_EQ(EncodePer(ASN1IA5String("#*,0123456789", 1, 128, "5551234")), FromHex("0c 88845670"));
  EXPECT_EQ(EncodePer(ASN1NumericString("1 ")), FromHex("02 20"));
  EXPECT_TRUE(IsPrintableText("A-z 0?") && IsVisibleText("~") && IsIA5Text("\x7F"));
  EXPECT_FALSE(IsPrintableText("@") || IsVisibleText("\x7F") || IsIA5Text("é") ||
               IsNumericText("-"));
}

}  // namespace
}  // namespace velafon::test
