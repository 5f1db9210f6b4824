/*
 * Follows log records from the stream that builds them, through a category, to its sinks, and
 * checks the exact text that comes out. A record needs logging switched on and a category with a
 * sink, and it is written when its stream is destroyed or opened again. The manager and the
 * formatter are also tested on their own.
 */
#include "core/log.h"

#include <fstream>
#include <sstream>

#include <gmock/gmock.h>

#include "core/log_manager.h"
#include "core/log_record.h"
#include "core/options.h"
#include "core/text_file.h"
#include "tests/support/core_services.h"
#include "tests/support/sandbox.h"

namespace velafon {
namespace {

using testing::EndsWith;

struct LogTest : testing::Test, test::CoreServices {};

TEST_F(LogTest, FileGetsALineWithoutMarkupAndADump) {
  const std::string path = test::ScratchPath("phone.log");
  logs.CreateCategory(kSystemCategory)->AddSink(MakeRef<TextFile>(path));
  Log(LogLevel::kInfo, "SIP") << "not while logging is off";
  GetOptions().Service1 = kLoggingOn;
  {
    // The braces end the stream's life, which writes the record before the file is read below.
    LogStream log = Log(LogLevel::kWarning, "SIP.Parser", 42);
    // Markup leaves no trace in a file, and an unclosed \x03{ drops the text after it. A uint8_t
    // is written as a number, not as a character.
    log << BoldOn << "Got" << BoldOff << LogColor{0, 0x80, 0} << ' ' << uint8_t{7} << ' ' << -1
        << ' ' << 0.5 << LogTextStyle{.bold = true} << "\x03{never closed";
    // These 16 bytes fill one row of the dump, so the three appended ones begin a second, where
    // unprintable bytes show as dots.
    log.SetData(AsBytes("0123456789abcdef"));
    log.AppendData(Bytes{0x41, 0x00, 0x7F});
  }
  std::stringstream file;
  file << std::ifstream(path).rdbuf();

  EXPECT_THAT(file.str().substr(0, 24), testing::MatchesRegex(".. - .. - 2... ..:..:.. "));
  EXPECT_EQ(file.str().substr(24),
            "WARNING   SIP.Parser      42    Got 7 -1 0.5\n"
            "  30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66   0123456789abcdef\n"
            "  41 00 7f                                          A..\n");
}

TEST_F(LogTest, PeerCannotForgeLinesOrMarkup) {
  StartLogging();
  // The é is kept as valid UTF-8, but \xC2\x9B is escaped although valid too, because it encodes a
  // control character.
  Log(LogLevel::kInfo, "SIP") << PeerText("é\r\nX\x03{b1}\x1B\xC2\x9B\xFF") << " end";
  EXPECT_THAT(logText, EndsWith("é\\x0d\\x0aX\\x03{b1}\\x1b\\xc2\\x9b\\xff end\n"));
  // A peer's line break becomes a newline and a tab, so no line of its text can begin like a dated
  // record; a lone \r is escaped.
  Log(LogLevel::kInfo, "SIP") << PeerLines("BYE\r\n01 - 01 - 2000\rX");
  EXPECT_THAT(logText, EndsWith("BYE\n\t01 - 01 - 2000\\x0dX\n"));
}

TEST_F(LogTest, OpeningNeedsASinkAndCommitsThePreviousRecord) {
  LogStream log;
  logs.CreateCategory(kSystemCategory);
  EXPECT_FALSE(log.Open(kSystemCategory, LogLevel::kInfo, "A", 0));
  StartLogging();
  // A level without a name is written as its number.
  ASSERT_TRUE(log.Open(kSystemCategory, LogLevel{9}, "A", 1));
  log << "first";
  // Opening again writes "first" even though this second opening fails.
  EXPECT_FALSE(log.Open("Other", LogLevel::kInfo, "A", 0));
  EXPECT_THAT(logText, EndsWith(" 9         A               1     first\n"));
}

TEST(LogManagerTest, NewCategoryReplacesItsNamesakeAndNumbersEveryRecord) {
  LogManager logs;
  const Ref<LogCategory> first = logs.CreateCategory(kSystemCategory);
  const Ref<LogCategory> second = logs.CreateCategory(kSystemCategory);
  EXPECT_EQ(logs.FindCategory(kSystemCategory), second);
  EXPECT_EQ(first->GetRefCount(), 1) << "only the test holds the one replaced";
  // The replaced category shares its name with the current one, so removal must go by identity, or
  // it would take out the wrong one.
  EXPECT_FALSE(logs.RemoveCategory(*first));

  const Ref<LogSink> sink = MakeRef<TextFile>(test::ScratchPath("phone.log"));
  EXPECT_FALSE(second->RemoveSink(sink.Get()));
  EXPECT_EQ(second->CreateRecord(), nullptr) << "no sink, no record";
  second->AddSink(sink);
  EXPECT_EQ(second->CreateRecord()->sequence, 1U);
  EXPECT_EQ(second->CreateRecord()->sequence, 2U) << "whether committed or not";
  EXPECT_TRUE(second->RemoveSink(sink.Get()));
  EXPECT_TRUE(logs.RemoveCategory(*second));
  EXPECT_THAT(logs.GetCategoryNames(), testing::IsEmpty());
}

TEST(Format, TakesAnyIntegerOrTextForItsConversions) {
  // Arguments need not match the conversion's size as in printf: -1 under %u wraps to 4294967295,
  // and %s takes a std::string.
  EXPECT_EQ(Format("%lu %u %hu %.3d %c %-3s|%02X", 4294967295U, -1, size_t{7}, 5, 'x',
                   std::string("a"), LogLevel::kDebug),
            "4294967295 4294967295 7 005 x a  |07");
}

}  // namespace
}  // namespace velafon
