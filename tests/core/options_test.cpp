/*
 * Checks that options survive being saved and loaded, and that damaged, missing or impossible
 * values are replaced on loading. Most tests write the current user's settings file, load it into
 * a fresh Options and compare the fields, some also looking at the stored text after a save.
 * Sections are spelled out in the file's own syntax, so the tests pin down the format as well as
 * the values.
 */
#include "core/options.h"

#include <gmock/gmock.h>

#include "core/profile.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "tests/support/failing_writes.h"
#include "tests/support/scratch_files.h"
#include "tests/support/test_host.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;
using testing::Not;

std::string Section(const std::string& name) {
  return R"([Software\Korvat\Osmeri Project\Velafon\Options\)" + name + "]\n";
}

std::string StoredText() {
  return ReadTestFile(SettingsPath(Hive::kCurrentUser));
}

// Nothing carries over from an earlier object but the stored settings, which is what makes this
// stand for a restart.
Options Restart() {
  Options options;
  options.Load();
  return options;
}

Options LoadedFrom(const std::string& text) {
  WriteTestFile(SettingsPath(Hive::kCurrentUser), text);
  return Restart();
}

TEST(OptionsTest, SurviveARestartWithoutShowingPasswords) {
  Options options;
  // A quote and a letter outside ASCII must come back unchanged from a quoted value.
  options.NameFirst = "Zo\u00EB \"Z\"";
  options.AutoIgnoreTimeout = -5;
  options.EarlyH245 = false;
  options.EnableConferenceMode = true;
  // Only the address part is stored, so the gateway loads with port 0, while the proxy's address
  // gets its port from ProxyPort.
  options.GatewayAddress = {0xC0000207, 1720};
  options.ProxyAddress = {0xC0000208, 0};
  options.ProxyPort = 5070;
  options.GatekeeperPassword = "open sesame";
  // A password that looks like an already protected value must still be protected and come back
  // whole, not be taken for one.
  options.ProxyUserPassword = "protected:v1:sesame";
  options.Service1 = kLoggingOn;
  ASSERT_TRUE(options.Save());
  EXPECT_THAT(StoredText(), Not(HasSubstr("sesame")));
  EXPECT_THAT(StoredText(),
              HasSubstr(Section("H.323") + "UseGateway=0\nGatewayAddress=\"192.0.2.7\""));

  const Options loaded = Restart();
  EXPECT_EQ(loaded.NameFirst, options.NameFirst);
  EXPECT_EQ(loaded.AutoIgnoreTimeout, -5);
  EXPECT_FALSE(loaded.EarlyH245);
  EXPECT_TRUE(loaded.EnableConferenceMode);
  EXPECT_EQ(loaded.GatewayAddress.ToShortTextWithPort(), "192.0.2.7:0");
  EXPECT_EQ(loaded.ProxyAddress.ToShortTextWithPort(), "192.0.2.8:5070");
  EXPECT_EQ(loaded.GatekeeperPassword, options.GatekeeperPassword);
  EXPECT_EQ(loaded.GetSIPCredentials().password, options.ProxyUserPassword);
  EXPECT_EQ(loaded.Service1, 0U) << "it is read but never written";
}

TEST(OptionsTest, DamagedLinesCostNoOtherValue) {
  const Options options =
      LoadedFrom("[ControlPanel]\nOwner\\Owner=\"Ann\"\n" + Section("H.323") +
                 "RegTTL=soon\nDTMFType=\"2\"\nGatewayAddress=\"192.0.2\"\nUseGateway=7\n"
                 "GatekeeperPassword=\"clear\"\n" +
                 Section("SIP 2.0") + "ProxyUserPassword=\"protected:v1:AAAA\"\n");
  // No first name is stored among the options, so the owner's name from the control panel section
  // is used.
  EXPECT_EQ(options.NameFirst, "Ann");
  // A value that is no number gives way to the default, and an incomplete address to an empty one,
  // without disturbing the lines around them.
  EXPECT_EQ(options.RegTTL, 120);
  EXPECT_EQ(options.DTMFType, kDTMFInBand);
  EXPECT_EQ(options.GatewayAddress, IPAddressPort());
  EXPECT_TRUE(options.UseGateway);
  // A password stored in the clear is still accepted, and the save below replaces it with a
  // protected one. One marked as protected that cannot be decoded loads as empty.
  EXPECT_EQ(options.GatekeeperPassword, "clear");
  EXPECT_EQ(options.ProxyUserPassword, "");

  // Added after loading, so the object being saved does not know of this value, and Save must
  // leave it in the file.
  WriteTestFile(SettingsPath(Hive::kCurrentUser),
                StoredText() + Section("H.323") + "Service1=0x200\n");
  ASSERT_TRUE(options.Save());
  // The unreadable line stays as it was; the default of 120 is not written over it.
  EXPECT_THAT(StoredText(), HasSubstr("RegTTL=soon\n"));
  EXPECT_THAT(StoredText(), Not(HasSubstr("\"clear\"")));
  EXPECT_EQ(Restart().Service1, kLoggingOn) << "edited while the phone ran";
}

TEST(OptionsTest, FailedSaveIsReportedAndChangesNothing) {
  Options options;
  ASSERT_TRUE(options.Save());
  const std::string before = StoredText();
  options.Email = "ann@example.org";
  EXPECT_FALSE(WithFailingWrites([&] { return options.Save(); }));

  // With a file in the folder's place the key for passwords cannot be stored, so the save must
  // fail before it touches the settings, the changed Email included.
  WriteTestFile(DataFolder(), "a file where the key's folder should be");
  options.ProxyUserPassword = "secret";
  EXPECT_FALSE(options.Save());
  EXPECT_EQ(StoredText(), before);
}

TEST(OptionsTest, ExactlyOneProtocolAndOneTransportArePreferred) {
  for (const auto& [first, second] : {std::pair(0, 0), {0, 1}, {1, 0}, {1, 1}}) {
    WriteProfileInt(R"(Options\Calling Options)", "PreferredH323", first);
    WriteProfileInt(R"(Options\Calling Options)", "PreferredSIP2", second);
    WriteProfileInt(R"(Options\SIP 2.0)", "PreferredRegistrationTCP", first);
    WriteProfileInt(R"(Options\SIP 2.0)", "PreferredRegistrationUDP", second);
    // The first of each pair wins a tie, so 0 and 0 or 1 and 1 prefer H.323 and TCP; the second
    // wins only when it alone is set.
    const auto expected = std::pair(first >= second, first < second);
    Options options = Restart();
    EXPECT_EQ(std::pair(options.PreferredH323, options.PreferredSIP2), expected);
    EXPECT_EQ(std::pair(options.PreferredRegistrationTCP, options.PreferredRegistrationUDP),
              expected);

    // Load respects a protocol that is switched off, so the preference moves to the other one
    // whatever is stored.
    options.H323 = false;
    options.Load();
    EXPECT_TRUE(options.PreferredSIP2 && !options.PreferredH323);
    // With SIP switched off as well, one protocol must still be preferred, and it is H.323.
    options.SIP2 = false;
    options.Load();
    EXPECT_TRUE(options.PreferredH323 && !options.PreferredSIP2);
  }
}

TEST(OptionsTest, RtpRangeIsMadeUsable) {
  using Range = std::pair<uint32_t, uint32_t>;
  // Without a usable end the range is the beginning plus 1000. 65000 would reach 66000, past the
  // last port, so the default range is taken; 0xFFFFFFF0 plus 1000 would wrap to 984 in 32 bits
  // and must not pass as valid. An end 32 above the beginning is wide enough, 31 is not.
  const std::pair<std::string, Range> cases[] = {
      {"60000", {60000, 61000}},
      {"65000", {50000, 51000}},
      {"0xFFFFFFF0", {50000, 51000}},
      {"4000\nRTPportsRangeEnd=4032", {4000, 4032}},
      {"4000\nRTPportsRangeEnd=4031", {4000, 5000}},
      {"4000\nRTPportsRangeEnd=65536", {50000, 51000}},
  };
  for (const auto& [text, range] : cases) {
    // The text follows the key directly, so a case with a line break also supplies the end of the
    // range.
    const Options options = LoadedFrom(Section("RTP") + "RTPportsRangeBegin=" + text);
    EXPECT_EQ(Range(options.RTPportsRangeBegin, options.RTPportsRangeEnd), range) << text;
  }
}

TEST(OptionsTest, HostAddressMustBeSelectedAndOurs) {
  const TestHost neighbour("192.0.2.1", "192.0.2.2");
  const auto loaded = [](const std::string& selected, const std::string& address) {
    return LoadedFrom(Section("Calling Options") + "UseSelectedHostAddress=" + selected +
                      "\nHostAddress=\"" + address + '"')
        .HostAddress.ToText();
  };
  EXPECT_EQ(loaded("1", "127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(loaded("0", "127.0.0.1"), "192.0.2.1");
  EXPECT_EQ(loaded("1", "192.0.2.2"), "192.0.2.1");
  EXPECT_EQ(loaded("1", ""), "192.0.2.1");
}

TEST(OptionsTest, AssignmentLeavesTheBuiltInFieldsAlone) {
  Options edited;
  edited.Email = "ann@example.org";
  Options options;
  options.Mute = true;
  options.SIPTimerT1 = 1;
  // Copies the Email but keeps Mute and SIPTimerT1 of the target, so assigning an edited copy does
  // not undo them.
  options = edited;
  EXPECT_EQ(options.Email, edited.Email);
  EXPECT_TRUE(options.Mute);
  EXPECT_EQ(options.SIPTimerT1, 1U);
}

}  // namespace
}  // namespace velafon::test
