/*
 * Checks what text a record gives for dialling and whether records in older serialized layouts
 * still load. One test runs a table of complete and half-filled records through GetAddressString,
 * and another changes the global options to see which protocol GetDialString picks. The last has
 * ReadOldRecord write a byte stream by hand for each schema, load it through Serialize and compare
 * whole records.
 */
#include "app/address_book/respondent.h"

#include <gtest/gtest.h>

#include "core/options.h"
#include "tests/app/address_book/people.h"

namespace velafon::test {
namespace {

using R = CRespondent;

// Blank text counts as missing: a host of space and tab is refused, and a gatekeeper number of two
// spaces gives way to the account name. Mode 7 reads like an untouched record, and port 0 is left
// out of the string.
TEST(Respondent, ShowsItsDialStringOrWhatIsMissing) {
  const struct {
    void (*fill)(R&);
    std::string_view shown;
  } cases[] = {
      {[](R&) {}, "<address is not specified>"},
      {[](R& r) { r.H323Mode = 7; }, "<address is not specified>"},
      {[](R& r) { r = Person("", "", "pc"); }, "h323:ip:pc"},
      {[](R& r) { r = Person("", "", "pc"), r.DirectCallPort = 0; }, "h323:ip:pc"},
      {[](R& r) { r = Person("", "", "pc"), r.DirectCallPort = 1721; }, "h323:ip:pc:1721"},
      {[](R& r) { r = Person("", "", " \t"); }, "<invalid: H.323 user address is not specified>"},
      {[](R& r) { r.H323Mode = 2; }, "<invalid: H.323 gateway address is not specified>"},
      {[](R& r) { r.H323Mode = 2, r.GatewayAddress = "gw"; },
       "<invalid: H.323 user telephone number on gateway is not specified>"},
      {[](R& r) {
         r.H323Mode = 2, r.GatewayAddress = "gw", r.GatewayPhoneNumber = "12", r.GatewayPort = 9;
       },
       "h323:gw:gw:12:9"},
      {[](R& r) { r.H323Mode = 3; },
       "<invalid: H.323 gatekeeper user telephone number on name should be specified>"},
      {[](R& r) { r.H323Mode = 3, r.GatekeeperAccount = "ann", r.GatekeeperPhoneNumber = "12"; },
       "h323:gk:e164:12"},
      {[](R& r) { r.H323Mode = 3, r.GatekeeperAccount = "ann", r.GatekeeperPhoneNumber = "  "; },
       "h323:gk:h323id:ann"},
      {[](R& r) { r.SIPMode = 1; }, "<invalid: SIP user location 1 is not specified>"},
      {[](R& r) { r.SIPMode = 2, r.SIPLocation1 = "a"; },
       "<invalid: SIP user location 2 is not specified>"},
      {[](R& r) { r.SIPMode = 2, r.SIPLocation2 = "ann@pc"; }, "sip:ann@pc"},
      {[](R& r) { r.ILSMode = 1; }, "<invalid: ILS user alias or e-mail are not specified>"},
      {[](R& r) { r.ILSMode = 1, r.ILSAlias = "ann"; }, "ils:ann"},
      {[](R& r) { r.ILSMode = 2, r.ILSAlias = "ann"; },
       "<invalid: ILS server address is not specified>"},
      {[](R& r) { r.ILSMode = 2, r.ILSAlias = "ann", r.ILSServer = "dir"; }, "ils:ann:dir"},
      {[](R& r) { r.ILSMode = 2, r.ILSAlias = "ann", r.ILSServer = "dir", r.ILSPort = 1002; },
       "ils:ann:dir:1002"},
  };
  // A fresh record for each case keeps the fields set by one row out of the next.
  for (const auto& [fill, shown] : cases) {
    R record;
    fill(record);
    EXPECT_EQ(record.GetAddressString(), shown);
  }
}

TEST(Respondent, IsDialledByThePreferredProtocolOrByOneThatWorks) {
  R record = Person("Ann Smith", "ann", "pc");
  record.SIPMode = R::kLocation1;
  record.SIPLocation1 = "ann@pc";
  EXPECT_EQ(record.GetDialString(), "h323:ip:pc");
  // Dropping the H.323 preference changes nothing by itself; SIP is dialled only once its own
  // preference is set too.
  GetOptions().PreferredH323 = false;
  EXPECT_EQ(record.GetDialString(), "h323:ip:pc");
  GetOptions().PreferredSIP2 = true;
  EXPECT_EQ(record.GetDialString(), "sip:ann@pc");

  // The options are global, so they are reset here for the checks below and for later tests in
  // this process. Without its host the H.323 setting makes IsValid fail, yet dialling still falls
  // back to SIP.
  GetOptions() = {};
  record.DirectCallAddress.clear();
  EXPECT_FALSE(record.IsValid());
  EXPECT_EQ(record.GetDialString(), "sip:ann@pc");

  // Only the nickname decides, whatever its case: "ANN" matches "ann" despite another full name,
  // while the two names swapped do not match.
  EXPECT_TRUE(record.IsSamePerson(Person("Somebody", "ANN")));
  EXPECT_FALSE(record.IsSamePerson(Person("ann", "Ann Smith")));
}

/// A person behind a gateway, who is at the second SIP location if the schema knows of SIP.
R ReadOldRecord(uint16_t schema) {
  ArchiveWriter writer;
  const auto write = [&writer](int32_t flag, std::initializer_list<std::string_view> texts) {
    writer.WriteI32(flag);
    for (const std::string_view text : texts) {
      writer.WriteNarrowString(text);
    }
  };
  // With these two leading zeros the flags further on set the H.323 and SIP modes; in schema 3,
  // which lacks them, the same flags leave both modes off.
  if (schema == 4) {
    write(0, {});
    write(0, {});
  }
  if (schema >= 3) {
    write(0, {"first"});
    write(1, {"second"});
  }
  for (const std::string_view text : {"Zoë", "zoe", "", "", "", "", "", "9-17"}) {
    writer.WriteNarrowString(text);
  }
  write(0, {"pc"});
  write(1, {"gw", "12"});
  // The gateway before it is flagged 1 as well, and schema 4 then settles on the gateway. Schema 1
  // reads the number 34 but drops it.
  write(1, {"34", "account"});

  ArchiveReader reader(writer.GetBytes());
  R record;
  record.Serialize(reader, schema);
  EXPECT_FALSE(reader.Failed());
  // Leftover bytes would mean that Serialize skipped a field of this layout.
  EXPECT_EQ(reader.Remaining(), 0u);
  return record;
}

// The expected record grows from one schema to the next, so the checks must stay in ascending
// order.
TEST(Respondent, IsReadFromEveryEarlierLayout) {
  R expected = Person("Zoë", "zoe");
  expected.LocalWorkingTime = "9-17";
  expected.DirectCallAddress = "pc";
  expected.GatewayAddress = "gw";
  expected.GatewayPhoneNumber = "12";
  expected.GatekeeperAccount = "account";
  EXPECT_EQ(ReadOldRecord(1), expected);
  expected.GatekeeperPhoneNumber = "34";
  EXPECT_EQ(ReadOldRecord(2), expected);
  expected.SIPLocation1 = "first";
  expected.SIPLocation2 = "second";
  EXPECT_EQ(ReadOldRecord(3), expected);
  expected.H323Mode = R::kGatewayCall;
  expected.SIPMode = R::kLocation2;
  EXPECT_EQ(ReadOldRecord(4), expected);
}

}  // namespace
}  // namespace velafon::test
