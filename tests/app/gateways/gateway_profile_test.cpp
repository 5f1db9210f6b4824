/*
 * Checks that gateway profile files survive a round trip octet for octet, and that a file that
 * cannot be used gives a definite error. Each test puts raw hex or saved records at one scratch
 * path, then reads it back through CGatewayProfile or through CGatewayProfileExecutive, which
 * turns the file into a sequence of gateways. The file is the only link between the saving and the
 * loading object, so the order of the writes within a test matters.
 */
#include "app/gateways/gateway_profile.h"

#include <sys/stat.h>

#include <gmock/gmock.h>

#include "app/gateways/gateway_profile_executive.h"
#include "asn1/built_in_modules.h"
#include "tests/support/failing_writes.h"
#include "tests/support/scratch_files.h"

namespace velafon {
namespace {

struct GatewayProfileTest : testing::Test {
  void SetUp() override { ASSERT_TRUE(LoadBuiltInASN1Modules()); }

  void WriteHex(std::string_view hex) const { test::WriteTestFile(path, AsText(*FromHex(hex))); }
  std::string ReadHex() const { return ToHex(AsBytes(test::ReadTestFile(path))); }

  const std::string path = test::NewScratchPath("office.gwp");
  CGatewayProfile profile;
};

TEST_F(GatewayProfileTest, OneGatewayIsWrittenOctetForOctetAndAMissingPortIsTheDefault) {
  constexpr std::string_view kOneGateway = "000141c031302e302e302e3106b880";
  profile.Records().emplace_back("10.0.0.1", 1720, true);
  ASSERT_TRUE(profile.Save(path));
  EXPECT_EQ(ReadHex(), kOneGateway);

  // As written, without the port, and with port 0.
  for (const std::string_view file :
       {kOneGateway, std::string_view("00 01 01c0 31302e302e302e31 80"),
        std::string_view("00 01 41c0 31302e302e302e31 0000 80")}) {
    // 06b8 is 1720, so a port that is written, left out or 0 loads as the same record, and saving
    // that record writes the full form again.
    WriteHex(file);
    CGatewayProfile loaded;
    ASSERT_TRUE(loaded.Load(path)) << file;
    EXPECT_THAT(loaded.GetRecords(), testing::ElementsAre(CGatewayRecord("10.0.0.1", 1720, true)));
    ASSERT_TRUE(loaded.Save(path));
    EXPECT_EQ(ReadHex(), kOneGateway);
  }
}

TEST_F(GatewayProfileTest, HuntGetsTheEnabledGatewaysInFileOrder) {
  // Only i = 100 and i = 200 are enabled, so the hunt must give gw100, then gw200, then nothing.
  for (uint32_t i = 1; i <= 200; ++i) {
    profile.Records().emplace_back("gw" + std::to_string(i), i, i % 100 == 0);
  }
  ASSERT_TRUE(profile.Save(path));
  CGatewayProfile loaded;
  ASSERT_TRUE(loaded.Load(path));
  EXPECT_TRUE(loaded.Equals(profile));
  // Record 7 is gw8, which was disabled. The change stays in memory, so the sequence below, built
  // from the file, does not see it.
  loaded.Records()[7].SetEnabled(true);
  EXPECT_FALSE(loaded.Equals(profile));

  const Ref<IGatewaySequence> sequence = CGatewayProfileExecutive().CreateGatewaySequence(path);
  ASSERT_TRUE(sequence);
  EXPECT_EQ(sequence->GetName(), path);
  EXPECT_EQ(sequence->TakeNext()->GetAddress(), "gw100");
  EXPECT_EQ(sequence->TakeNext()->GetPort(), 200);
  EXPECT_FALSE(sequence->TakeNext());
}

TEST_F(GatewayProfileTest, UnusableFilesGiveTheirErrors) {
  const auto expectError = [this](const std::string& text) {
    CGatewayProfileExecutive executive;
    EXPECT_FALSE(executive.CreateGatewaySequence(path));
    EXPECT_EQ(executive.GetLastErrorText(), "failed to create gateway sequence (" + text + ")");
  };
  const std::string detail = " (" + path + ")";
  expectError("failed to open file for reading" + detail);
  WriteHex("");
  expectError("failed to read from file" + detail);
  WriteHex("000141c031302e");
  expectError("file does not contain gateway profile description" + detail);
  // A file of exactly the limit is still read, and its zeros hold no gateway to try. One octet
  // more is refused for its size.
  test::WriteTestFile(path, std::string(CGatewayProfile::kMaxFileSize, '\0'));
  expectError("profile contains no active gateways");
  test::WriteTestFile(path, std::string(CGatewayProfile::kMaxFileSize + 1, '\0'));
  expectError("file is too big" + detail);

  // A dial string can name a pipe, and opening that would stop the phone.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  // mkfifo fails on a name that exists, hence the removal first. The read permission keeps access
  // rights from being the cause of the refusal.
  ASSERT_EQ(mkfifo(path.c_str(), S_IRUSR), 0);
  expectError("failed to open file for reading" + detail);
}

// Whatever loads can be saved again: a file that the phone could not write is none of its own.
TEST_F(GatewayProfileTest, WhatCannotBeSavedAgainDoesNotLoad) {
  // Two hex digits make one octet, so this address has 255 characters, the longest that loads. One
  // more character is refused.
  const std::string longest = "0001 3f80" + std::string(2 * 255, '6') + "80";
  const std::string tooLong = "0001 3fc0" + std::string(2 * 256, '6') + "80";
  for (const auto& [file, loads] : {std::pair{longest, true},
                                    {tooLong, false},
                                    {"0001 01c0 31302e302e302ee9 80", true},
                                    {"0001 01c0 31302e302e302e01 80", true}}) {
    WriteHex(file);
    CGatewayProfile loaded;
    EXPECT_EQ(loaded.Load(path), loads) << file.substr(0, 20);
    if (loads) {
      EXPECT_TRUE(loaded.Save(path)) << loaded.GetLastErrorText();
    } else {
      EXPECT_EQ(loaded.GetLastError(), CGatewayProfile::kNotAProfile);
    }
  }
}

TEST_F(GatewayProfileTest, FailedSaveLeavesTheOldFile) {
  WriteHex("0000");
  profile.Records().emplace_back("gw");
  EXPECT_FALSE(test::WithFailingWrites([this] { return profile.Save(path); }));
  EXPECT_EQ(profile.GetLastError(), CGatewayProfile::kWriteFailed);
  EXPECT_FALSE(profile.Save(path + ".missing/office.gwp"));
  EXPECT_EQ(profile.GetLastError(), CGatewayProfile::kCannotOpenForWriting);
  // The saves fail at writing, at opening and now at encoding, and after all three the file must
  // still hold its old content.
  profile.Records().emplace_back("");
  EXPECT_FALSE(profile.Save(path));
  EXPECT_EQ(profile.GetLastError(), CGatewayProfile::kEncodingFailed);
  EXPECT_EQ(ReadHex(), "0000");
}

}  // namespace
}  // namespace velafon
