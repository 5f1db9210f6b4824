/*
 * Checks H.323 value code without a network peer: values are built from plain data, encoded or
 * read back, and compared with known octets, texts or recorded messages. The fixture brings up the
 * core services and loads the ASN.1 modules, on which the builders and decoders here depend.
 * Aliases, timers and call references also rest on state outside the tested object, such as the
 * options, the timer manager and the reference counter. Tests therefore set that state first, and
 * several go through it in a fixed order, each step building on the one before.
 */
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "core/options.h"
#include "core/protocol_tcp_connection_server.h"
#include "h323/alias_address.h"
#include "h323/call_admission_record.h"
#include "h323/char_codes.h"
#include "h323/create_timer.h"
#include "h323/local_identity.h"
#include "h323/q931/message.h"
#include "h323/transport_address.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/support/core_services.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;

constexpr IPAddressPort kAddress{0xC0000201, 5004};

class H323Values : public testing::Test, public CoreServices {
 protected:
  H323Values() { LoadBuiltInASN1Modules(); }

  static std::vector<std::string> LocalAliases() {
    return GetAliasStrings(BuildLocalAliasList()).strings;
  }

  static ASN1ValuePtr RecordedRas(std::string_view name) {
    return DecodePer(kH225Module, "RasMessage", Recorded(name).octets);
  }
};

TEST_F(H323Values, AddressesTravelMostSignificantOctetFirst) {
  // Port 5004 is 0x138C, so both forms end in 13 8c after the four address octets c0 00 02 01. The
  // choices that lead to the address fit into the single 00 octet in front.
  const ASN1ValuePtr h225 = CreateTransportAddress(kAddress);
  const ASN1ValuePtr h245 = CreateH245TransportAddress(kAddress);
  EXPECT_EQ(ToHex(EncodePer(h225).value()), "00c0000201138c");
  EXPECT_EQ(ToHex(EncodePer(h245).value()), "00c0000201138c");
  EXPECT_EQ(GetTransportAddress(h225), kAddress);
  EXPECT_EQ(GetH245TransportAddress(h245), kAddress);
}

TEST_F(H323Values, OtherKindsOfAddressAreSkipped) {
  ASN1Builder list(CreateTransportAddressList({}));
  // A list made from no addresses gives no value at all, whereas one that holds just an IPv6 entry
  // gives an empty list. The two results must stay distinct.
  EXPECT_FALSE(GetTransportAddressList(list.View()));
  list.Append()["ip6Address"]["ip"] = Bytes(16, 1);
  EXPECT_THAT(GetTransportAddressList(list.View()), Optional(IsEmpty()));
  list.Append() = CreateTransportAddress(kAddress);
  EXPECT_THAT(GetTransportAddressList(list.View()), Optional(ElementsAre(kAddress)));

  ASN1Builder multicast(kH245Module, "TransportAddress");
  multicast["multicastAddress"]["iPAddress"]["network"] = Bytes{224, 0, 0, 1};
  EXPECT_FALSE(GetH245TransportAddress(multicast.View()));
}

// The H.323 limit counts characters, not octets: 255 times x plus é takes 257 octets in UTF-8 but
// is 256 characters, and so passes. The syntax check and the conversion must agree on each case,
// so a text that fails the check has to come back as nothing.
TEST_F(H323Values, AliasStringsAndTheSyntaxChecksAgreeWithTheSchema) {
  const std::pair<std::string, bool> kCases[] = {
      {"E:#*,0123456789", true},
      {"E:" + std::string(128, '1'), true},
      {"E:" + std::string(129, '1'), false},
      {"E:", false},
      {"E:12a", false},
      {"E:1 2", false},
      {"H:Zoë", true},
      {"H:" + std::string(255, 'x') + "é", true},
      {"H:" + std::string(257, 'x'), false},
      {"H:", false},
  };
  for (const auto& [text, valid] : kCases) {
    const auto isValid = text[0] == 'E' ? IsValidE164Number : IsValidH323ID;
    EXPECT_EQ(isValid(text.substr(2)), valid) << text;
    EXPECT_EQ(GetAliasString(CreateAliasAddress(text)).value_or(""), valid ? text : "");
  }
  EXPECT_FALSE(CreateAliasAddress("X:1"));
  // One string that cannot be converted voids the whole list; here the letters in E:bob do it,
  // although H:bob is fine.
  EXPECT_FALSE(CreateAliasAddressList(std::vector<std::string>{"H:bob", "E:bob"}));
}

TEST_F(H323Values, AnUnknownKindOfAliasEndsTheReadingOfAList) {
  ASN1Builder list(CreateAliasAddressList(std::vector<std::string>{"H:bob", "E:1"}));
  EXPECT_TRUE(GetAliasStrings(list.View()).complete);
  list.Append() = DecodePer(kH225Module, "AliasAddress", Bytes{0x80, 3, 0, 0, 'u'});
  // This alias is valid but stands behind the unknown one, so it must not appear in the result;
  // the cleared flag tells the caller that the strings are not the whole list.
  list.Append() = CreateE164Alias("2");
  const AliasStrings read = GetAliasStrings(list.View());
  EXPECT_THAT(read.strings, ElementsAre("H:bob", "E:1"));
  EXPECT_FALSE(read.complete);
}

TEST(CharCodes, EscapeWhatATextCannotHold) {
  // A plain 3 is doubled, since 3 opens an escape. Codes such as 0, 0x416 and 0x10000 become a 3
  // with eight hexadecimal digits, while é (0xE9) stays as it is.
  const std::u32string codes{3, 'A', 0, 0xE9, 0x416, 0x10000};
  const std::string text = "\3\3A\00300000000é\00300000416\00300010000";
  EXPECT_EQ(CharCodesToText(codes), text);
  EXPECT_EQ(TextToCharCodes(text), codes);
  // Reading is more lenient than writing: a character that would have been escaped is also taken
  // as it stands, and a 3 followed by too few digits remains an ordinary code.
  EXPECT_EQ(TextToCharCodes("Ж"), U"Ж");
  EXPECT_EQ(TextToCharCodes("\00341"), U"\00341");
}

TEST_F(H323Values, TheLocalAliasesAreTheNameOrTheGatekeeperAccount) {
  Options& options = GetOptions();
  options.NameFirst = "";
  EXPECT_THAT(LocalAliases(), ElementsAre("H:Brimvale® Velafon User"));
  options.NameLast = "Lind";
  EXPECT_THAT(LocalAliases(), ElementsAre("H:Lind"));
  options.NameFirst = "Ada";
  EXPECT_THAT(LocalAliases(), ElementsAre("H:Ada Lind"));

  options.UseGatekeeper = true;
  options.GatekeeperAccount = "ada";
  options.GatekeeperPhone = "1001";
  // With the gatekeeper in use the name no longer counts, even while neither the account nor the
  // phone number is switched on, so the list is empty.
  EXPECT_THAT(LocalAliases(), IsEmpty());
  options.UseGatekeeperAccount = options.UseGatekeeperPhone = true;
  EXPECT_THAT(LocalAliases(), ElementsAre("H:ada", "E:1001"));
}

TEST_F(H323Values, ThePortIsInUseOnlyWhileSomethingListens) {
  EXPECT_FALSE(IsH323PortInUse());
  const ProtocolTCPConnectionServer server(kCallSignallingPort, "Other phone");
  EXPECT_TRUE(IsH323PortInUse());
}

TEST_F(H323Values, CreateTimerGivesARunningTimerOrTheReason) {
  EXPECT_EQ(CreateTimer(100, nullptr, "Good").timer->GetState(), Timer::State::kStarted);

  const StartedTimer tooShort = CreateTimer(1, nullptr, "Too short");
  EXPECT_FALSE(tooShort.timer);
  EXPECT_NE(tooShort.errorText, "");
  // The one timer counted is the first, which still runs although its result was not kept; the
  // refused one left nothing behind.
  EXPECT_EQ(timers.GetTimerCount(), 1);

  UnregisterSubsystem(kTimerManagerName);
  EXPECT_EQ(CreateTimer(100, nullptr, "").errorText, "failed to contact Core.TimerManager");
}

TEST_F(H323Values, CallsAtTheSameTimeHaveDifferentReferencesAndConferences) {
  // The next reference is one more than this, 0x7FFE. The incoming 0xFFFF loses its top bit and
  // occupies 0x7FFF, so the following record wraps round, passes over 0 and gets 1.
  CallAdmissionRecord::ResetCallReferences(0x7FFD);
  auto first = std::make_unique<CallAdmissionRecord>();
  CallAdmissionRecord incoming;
  incoming.SetCallReference(0x8000 | 0x7FFF);
  const CallAdmissionRecord second;
  const CallAdmissionRecord third;
  EXPECT_EQ(first->GetCallReference(), 0x7FFE);
  EXPECT_EQ(incoming.GetCallReference(), 0x7FFF);
  EXPECT_EQ(second.GetCallReference(), 1);  // 0 is the global reference
  EXPECT_EQ(third.GetCallReference(), 2);
  EXPECT_TRUE(second.GetConferenceIdentifier().IsValid());
  EXPECT_NE(second.GetConferenceIdentifier().GetOctets(),
            third.GetConferenceIdentifier().GetOctets());
  // A reference that is free again waits for its turn.
  first.reset();
  EXPECT_EQ(CallAdmissionRecord().GetCallReference(), 3);
  // Counting goes on at 2, which the third record still holds, so 3 comes next; the temporary
  // record that had 3 is already gone.
  CallAdmissionRecord::ResetCallReferences(1);
  EXPECT_EQ(CallAdmissionRecord().GetCallReference(), 3);
}

TEST_F(H323Values, EachRunStartsItsReferencesElsewhere) {
  std::set<uint32_t> firsts;
  for (int run = 0; run < 20; ++run) {
    // Without an argument the starting point is drawn anew, as in a fresh run of the program.
    CallAdmissionRecord::ResetCallReferences();
    const uint32_t first = CallAdmissionRecord().GetCallReference();
    EXPECT_GE(first, 1);
    EXPECT_LE(first, kCallReferenceMask);
    firsts.insert(first);
  }
  // Twenty equal draws from 32767 values do not happen.
  EXPECT_GT(firsts.size(), 1);
}

TEST_F(H323Values, TheRecordTakesARealGatekeepersAnswers) {
  using enum CallAdmissionRecord::Verdict;
  CallAdmissionRecord record;
  EXPECT_EQ(record.OnRASResponse(RecordedRas("gk-direct.04.registrationConfirm")), kNone);
  EXPECT_EQ(record.OnRASResponse(RecordedRas("gk-reject.02.admissionReject")), kRejected);
  EXPECT_EQ(record.OnRASResponse(RecordedRas("v1-gk-direct.03.disengageReject")), kRejected);
  // Neither a registration confirm nor the two rejections may change the state of the call; just
  // the confirms below do.
  EXPECT_FALSE(record.IsAdmitted() || record.IsDisengaged());

  const std::string_view confirm = "gk-direct.06.admissionConfirm";
  EXPECT_EQ(record.OnRASResponse(RecordedRas(confirm)), kConfirmed);
  EXPECT_TRUE(record.IsAdmitted());
  EXPECT_EQ(record.GetCallModel().GetSelectedName(), "direct");
  EXPECT_EQ(record.GetDestinationAddress().ToShortTextWithPort(),
            Recorded(confirm).fields.at("destCallSignalAddress"));

  EXPECT_EQ(record.OnRASResponse(RecordedRas("gk-direct.09.disengageConfirm")), kConfirmed);
  EXPECT_TRUE(record.IsDisengaged());
}

}  // namespace
}  // namespace velafon::test
