/*
 * Tests how typed text becomes a dial string: by the dialling options, by the names and aliases in
 * the book, and by asking the user whether a name is a person or a host. Preview gives its result
 * at once, while Remember runs the event loop until a callback brings it. In both, a failure such
 * as "illegal address" comes back in place of the dial string.
 */
#include <gmock/gmock.h>

#include "app/address_book/address_book.h"
#include "callcontrol/phone_services.h"
#include "core/options.h"
#include "tests/app/address_book/people.h"
#include "tests/app/support/widgets.h"
#include "tests/support/core_services.h"

namespace velafon::test {
namespace {

using testing::SizeIs;

struct Resolution : testing::Test, Widgets, CoreServices {
  std::string Preview(std::string_view text) const {
    return book.ResolveDialString(text).dialString;
  }

  /// Once a host's name is found, or not.
  std::string Remember(const std::string& text, bool forget) {
    std::optional<DialResolution> resolution;
    book.RememberResolution(text, forget,
                            [&resolution](DialResolution found) { resolution = std::move(found); });
    EXPECT_TRUE(loop.RunUntil([&resolution] { return resolution.has_value(); }));
    return resolution ? resolution->dialString : "";
  }

  Options& options = GetOptions();
  PhoneServices services;
  CAddressBook book;
};

TEST_F(Resolution, FollowsTheOptions) {
  // Each value is a bit of its own, so one case can turn on several options: kGateway |
  // kGatekeeper is 1 + 4 = 5.
  enum Use { kGateway = 1, kProfile = 2, kGatekeeper = 4, kSIP = 8 };
  const std::string longName(300, 'x');
  // The cases fix which option wins. For "555" a gateway profile comes before the gatekeeper, and
  // the gatekeeper before a plain gateway. An IP address is called directly even with a
  // gatekeeper, and so is a name of 300 characters.
  const struct {
    int use;
    std::string typed;
    std::string dialled;
  } cases[] = {
      {0, "", "illegal address"},
      {0, "555", "illegal address"},
      {0, "two words", "illegal address"},
      {0, "10.0.0.1", "H323:IP:10.0.0.1"},
      {0, "pc", "H323:IP:pc"},
      {kSIP, "h323:ip:pc", "h323:ip:pc"},
      {kGateway, "555", "H323:GW:10.0.0.9:555"},
      {kGateway | kProfile | kGatekeeper, "555", "H323:GWHUNT:555"},
      {kProfile | kGatekeeper, "pc", "H323:IP:pc"},
      {kGateway | kGatekeeper, "555", "H323:GK:E164:555"},
      {kGatekeeper, "10.0.0.1", "H323:IP:10.0.0.1"},
      {kGatekeeper, "pc", "h323:gk:h323id:pc"},
      {kGatekeeper, "two words", "H323:GK:H323ID:two words"},
      {kGatekeeper, longName, "H323:IP:" + longName},
      {kSIP, "ann@10.0.0.1", "sip:ann@10.0.0.1"},
      {kSIP, "555", "illegal address"},
  };
  options.GatewayAddress.Parse("10.0.0.9", 0);
  for (const auto& [use, typed, dialled] : cases) {
    options.UseGateway = use & kGateway;
    options.UseGatewayProfile = use & kProfile;
    options.UseGatekeeper = use & kGatekeeper;
    options.PreferredSIP2 = use & kSIP;
    EXPECT_EQ(Preview(typed), dialled);
    // The result is put through CanResolve again, so what comes out must itself be text that can
    // be dialled.
    EXPECT_EQ(book.CanResolve(typed), book.CanResolve(dialled) && dialled != "illegal address");
  }
  // Clears the gateway address too, so the result below comes from the profile alone.
  options = {};
  options.UseGatewayProfile = true;
  options.GatewayProfileName = "/office.gwp";
  EXPECT_EQ(Preview("555"), "H323:GWHUNT:555:/office.gwp");

  const DialResolution refused = book.ResolveDialString("h323:ip");
  EXPECT_FALSE(refused);
  // "h323:ip" has seven characters, so position 8 is just past its end, where the colon is
  // missing.
  EXPECT_EQ(refused.dialString + refused.error, "error at 8: ':' expected");
}

TEST_F(Resolution, NamesComeBeforeAliases) {
  book.AddRecords(
      {{Person("ann", "", "one"), Person("Ann Smith", "ann", "two"), Person("Bob", "b")}}, nullptr);
  book.SetDialAlias("ann", "h323:ip:three");
  book.SetDialAlias("Ann", "h323:ip:four");
  // A nickname comes before a full name, so "ann" finds Ann Smith at host two. Case counts: "Ann"
  // matches no record and falls through to its alias.
  EXPECT_EQ(Preview("ann"), "h323:ip:two");
  EXPECT_EQ(Preview("Ann Smith"), "h323:ip:two");
  EXPECT_EQ(Preview("Ann"), "h323:ip:four");
  EXPECT_EQ(Preview("Bob"), "illegal address");
  EXPECT_EQ(Preview(""), "illegal address");
  EXPECT_EQ(book.FindRecordByName("Smi", true), nullptr);
  EXPECT_EQ(book.FindRecordByName("Smi", false)->NickName, "ann");
}

TEST_F(Resolution, AsksOnceWhetherANameIsAPersonOrAHost) {
  options.UseGatekeeper = true;
  // Five calls use up four answers. The cancelled question is not remembered, so the second call
  // asks again; its Yes also serves the third. Forgetting brings the question back, and No makes
  // the name a host. Names under .invalid never resolve.
  answers = {QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No, QMessageBox::No};
  EXPECT_EQ(Remember("localhost", false), "cancelled by the user");
  EXPECT_EQ(Remember("localhost", false), "H323:GK:H323ID:localhost");
  EXPECT_EQ(Remember("localhost", false), "H323:GK:H323ID:localhost");
  EXPECT_EQ(Remember("localhost", true), "H323:IP:localhost");
  EXPECT_EQ(Remember("nowhere.invalid", false), "illegal address");
  EXPECT_THAT(TakeMessages(), SizeIs(4));
}

}  // namespace
}  // namespace velafon::test
