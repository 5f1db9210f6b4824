#include "platform/host_addresses.h"

#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "core/format.h"
#include "platform/detached_thread.h"
#include "tests/support/manual_loop.h"
#include "tests/support/name_server.h"
#include "tests/support/wait.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;

constexpr uint32_t kAddress = 0xC0000207;  // 192.0.2.7

/// Look-ups of names the test name server is asked for, and their answers.
class AddressLookUpTest : public testing::Test {
 protected:
  void LookUp(const std::string& name) {
    const size_t at = answers.size();
    answers.emplace_back();
    lookUps.push_back(std::make_unique<AddressLookUp>(
        name, [this, at](std::vector<uint32_t> addresses) { answers[at] = std::move(addresses); }));
  }

  /// Answers the oldest query that is waiting with the address, and waits for its look-up's answer.
  void AnswerOne() {
    const std::string name = names.GetQueriedName();
    names.Answer(kAddress);
    const size_t at = std::stoul(name.substr(1, name.find('.') - 1));
    EXPECT_TRUE(loop.RunUntil([&] { return answers.at(at).has_value(); })) << name;
  }

  /// So that no thread waits on after the test, nor holds what the name service gave it when the
  /// process ends and the leak checker looks, however late a busy machine lets it finish.
  void TearDown() override {
    while (!names.GetQueriedName().empty()) {
      names.Answer(kAddress);
    }
    EXPECT_TRUE(WaitUntil([this] { return CountThreads() <= threadsBefore_; }))
        << CountThreads() - threadsBefore_ << " look-up threads go on";
  }

  /// A sanitizer's runtime starts a thread of its own beside the first that the program starts.
  static size_t CountThreadsAtRest() {
    std::thread([] {}).join();
    return CountThreads();
  }

  static size_t CountThreads() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<size_t>(std::distance(begin(tasks), end(tasks)));
  }

  const size_t threadsBefore_ = CountThreadsAtRest();
  ManualLoop loop;
  NameServer names;
  std::vector<std::unique_ptr<AddressLookUp>> lookUps;
  std::vector<std::optional<std::vector<uint32_t>>> answers;
};

std::string Name(size_t number) {
  return Format("n%u.example", static_cast<uint32_t>(number));
}

TEST_F(AddressLookUpTest, LookUpsBeyondTheBoundOfThreadsWaitForOneToComeFree) {
  constexpr size_t kThreads = 32;
  for (size_t i = 0; i <= kThreads; ++i) {
    LookUp(Name(i));
  }
  EXPECT_TRUE(WaitUntil([&] { return names.CountQueries() == kThreads; }));
  loop.Settle();
  EXPECT_EQ(names.CountQueries(), kThreads) << "The last one waits for a thread";
  EXPECT_FALSE(answers.back()) << "and is not given up";

  AnswerOne();
  EXPECT_TRUE(WaitUntil([&] { return names.CountQueries() == kThreads + 1; }));
  for (size_t i = 0; i < kThreads; ++i) {
    AnswerOne();
  }
  EXPECT_THAT(answers.back().value(), ElementsAre(kAddress));
}

TEST_F(AddressLookUpTest, ALookUpWithoutAThreadFailsAloneAndGivesItsThreadBack) {
  {
    const ThreadRefusal refusal;
    LookUp(Name(0));
    EXPECT_TRUE(loop.RunUntil([&] { return answers.back().has_value(); }));
  }
  EXPECT_THAT(answers.back().value(), ElementsAre());
  EXPECT_EQ(names.CountQueries(), 0U);

  // Every thread is there still.
  constexpr size_t kThreads = 32;
  for (size_t i = 1; i <= kThreads; ++i) {
    LookUp(Name(i));
  }
  EXPECT_TRUE(WaitUntil([&] { return names.CountQueries() == kThreads; }));
  AnswerOne();
}

}  // namespace
}  // namespace velafon::test
