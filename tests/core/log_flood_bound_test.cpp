#include "core/log_flood_bound.h"

#include <algorithm>
#include <memory>
#include <string>

#include <gmock/gmock.h>

#include "core/log.h"
#include "tests/support/core_services.h"

namespace velafon {
namespace {

constexpr uint32_t kLimit = LogFloodBound::kLinesPerSecond;
constexpr std::string_view kBegins =
    "More than 2000 log lines a second; lines are left out until they come fewer";

constexpr size_t kDateLength = std::string_view("30 - 12 - 2026 13:11:48 ").size();

struct LogFloodBoundTest : testing::Test, test::CoreServices {
  LogFloodBoundTest() { StartLogging(); }

  void LogLines(uint32_t count, LogLevel level = LogLevel::kDebug) {
    for (uint32_t i = 0; i < count; ++i) {
      Log(level, "SIP") << "line " << i;
    }
  }
  size_t CountLines() const { return std::count(logText.begin(), logText.end(), '\n'); }
  /// The last lines of the log, each without its date.
  std::string Tail(size_t lines) const {
    std::string tail;
    size_t end = logText.size();
    for (; lines > 0 && end > 0; --lines) {
      const size_t start = logText.rfind('\n', end - 2) + 1;  // npos + 1 is the first line
      tail.insert(0, logText.substr(start + kDateLength, end - start - kDateLength));
      end = start;
    }
    return tail;
  }
  size_t CountLines(std::string_view text) const {
    size_t count = 0;
    for (size_t at = logText.find(text); at != std::string::npos; at = logText.find(text, at + 1)) {
      ++count;
    }
    return count;
  }
};

TEST_F(LogFloodBoundTest, AFloodWritesTheLimitAndTwoLinesWithTheCount) {
  // Three seconds of flood, each cut to the limit and the first the only one to write any.
  for (int second = 0; second < 3; ++second) {
    LogLines(kLimit * 3);
    ASSERT_EQ(CountLines(), kLimit + 1) << "second " << second << " ends in:\n" << Tail(3);
    loop.Skip(1000);
  }
  EXPECT_EQ(CountLines(kBegins), 1U);
  LogLines(kLimit - 1);
  EXPECT_EQ(CountLines(), kLimit + 1) << "still on while its second is not over";
  loop.Skip(1000);
  Log(LogLevel::kInfo, "SIP") << "after";
  EXPECT_EQ(Tail(2), "NOTICE    Log             0     Log lines come fewer again; " +
                         std::to_string(kLimit * 9 - 1) +
                         " were left out\n"
                         "INFO      SIP             0     after\n");
  EXPECT_EQ(CountLines(), kLimit + 3);
}

TEST_F(LogFloodBoundTest, ErrorsAndTheNoticesOfOtherFloodsAreWrittenDuringAFlood) {
  LogLines(kLimit + 10);
  LogStream direct;
  EXPECT_FALSE(direct.Open(kSystemCategory, LogLevel::kInfo, "SIP", 0))
      << "a record opened by hand is left out too";
  for (const LogLevel level : {LogLevel::kEmergency, LogLevel::kError, LogLevel::kWarning}) {
    Log(level, "H245") << "severity " << static_cast<uint32_t>(level);
  }
  LogFloodNotice(LogLevel::kNotice, "TCP") << "a churn has eased";
  EXPECT_EQ(Tail(3),
            "EMERGENCY H245            0     severity 0\n"
            "ERROR     H245            0     severity 3\n"
            "NOTICE    TCP             0     a churn has eased\n")
      << "a warning is left out";
}

TEST_F(LogFloodBoundTest, AQuietSecondEndsAFloodThatStopped) {
  LogLines(kLimit + 10);
  loop.Skip(2500);
  Log(LogLevel::kDebug, "SIP") << "after a quiet second";
  EXPECT_EQ(Tail(2),
            "NOTICE    Log             0     Log lines come fewer again; 10 were left out\n"
            "DEBUG     SIP             0     after a quiet second\n");
  // A second that has just the limit and no more is no flood.
  loop.Skip(1000);
  logText.clear();
  LogLines(kLimit);
  EXPECT_EQ(CountLines(), kLimit);
}

// The count does not wait for a line after the flood: a phone that falls quiet, or ends, within a
// flood's tail would otherwise end its log on the flood's first line.
TEST_F(LogFloodBoundTest, AFloodIsCountedOnceASecondBringsFewerThoughNoLineFollows) {
  const std::string eased =
      "Log lines come fewer again; " + std::to_string(kLimit + 10) + " were left out\n";
  LogLines(kLimit + 10);
  loop.Advance(1000);
  LogLines(kLimit);  // the second second is flooded too
  loop.Advance(1999);
  EXPECT_EQ(CountLines(), kLimit + 1) << Tail(2);
  loop.Advance(1);
  EXPECT_THAT(Tail(1), testing::EndsWith(eased));
  loop.Advance(10000);
  EXPECT_EQ(CountLines(), kLimit + 2) << "told once";
}

TEST_F(LogFloodBoundTest, AFloodStillOnWhenTheLogClosesHasItsCountWritten) {
  LogLines(kLimit + 10);
  std::destroy_at(&logs);
  std::construct_at(&logs);
  EXPECT_THAT(Tail(1), testing::EndsWith("Log lines come fewer again; 10 were left out\n"));
  EXPECT_EQ(CountLines(kBegins), 1U);
}

}  // namespace
}  // namespace velafon
