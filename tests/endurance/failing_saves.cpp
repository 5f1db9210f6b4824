#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/address_book/address_book_store.h"
#include "app/gateways/gateway_profile.h"
#include "asn1/built_in_modules.h"
#include "core/options.h"
#include "tests/support/sandbox.h"

namespace velafon::test {
namespace {

constexpr size_t kRecords = 300;

std::string ProfilePath() {
  return ScratchPath("data/office.gwp");
}

/// Writes the settings, the book and a profile, each full of `word`. Gives how many were saved.
int SaveAll(const std::string& word) {
  Options options;
  options.Comments = options.GatekeeperPassword = word;
  CAddressBookStore book;
  CGatewayProfile profile;
  for (size_t i = 0; i < kRecords; ++i) {
    book.AddRecord({.FullName = word + std::to_string(i),
                    .NickName = std::to_string(i),
                    .H323Mode = CRespondent::kDirectCall,
                    .DirectCallAddress = word},
                   nullptr);
    profile.Records().emplace_back(word);
  }
  return options.Save() + book.Save() + profile.Save(ProfilePath());
}

void ExpectAllWhole() {
  Options options;
  options.Load();
  EXPECT_TRUE(!options.Comments.empty() && options.GatekeeperPassword == options.Comments);
  CAddressBookStore book;
  EXPECT_TRUE(book.Load() && book.GetCount() == kRecords);
  CGatewayProfile profile;
  EXPECT_TRUE(profile.Load(ProfilePath()) && profile.GetRecords().size() == kRecords);
}

struct FailingSave : testing::Test {
  void SetUp() override { LoadBuiltInASN1Modules(); }
};

TEST_F(FailingSave, KilledAtAnyMoment) {
  ASSERT_EQ(SaveAll("first"), 3);
  for (int attempt = 0; attempt < 300 && !HasFailure(); ++attempt) {
    const pid_t saver = fork();
    for (int i = 0; saver == 0; ++i) {
      SaveAll("word" + std::to_string(i));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100 * attempt));
    kill(saver, SIGKILL);
    waitpid(saver, nullptr, 0);
    ExpectAllWhole();
  }
}

TEST_F(FailingSave, OnAFullDisk) {
  const std::filesystem::path folders[] = {ScratchPath("config"), ScratchPath("data")};
  for (const auto& folder : folders) {
    ASSERT_EQ(mount("disk", folder.c_str(), "tmpfs", 0, "size=256k"), 0);
  }
  ASSERT_EQ(SaveAll("first"), 3);
  for (const auto& folder : folders) {
    std::ofstream(folder / "ballast") << std::string(1 << 20, 'x');
  }
  EXPECT_EQ(SaveAll("second"), 0);
  ExpectAllWhole();
  for (const auto& folder : folders) {
    umount(folder.c_str());
  }
}

}  // namespace
}  // namespace velafon::test
