/*
 * Turns command-line words into start arguments or an error and compares the outcome as text. Read
 * parses the words and flattens either result into one string, so accepted and refused input can
 * share a table. The later tests add defaults from Options and a URL that contains a switch.
 */
#include "app/start_arguments.h"

#include <gmock/gmock.h>

#include "core/format.h"

namespace velafon::test {
namespace {

/// The error's first line, or what was understood.
std::string Read(std::vector<std::string> words, const Options& options = {}) {
  // Takes the place of argv[0], so the words of a case begin after the program name.
  words.insert(words.begin(), "velafon");
  CommandLine commandLine;
  commandLine.Parse(words);
  const auto result = ReadStartArguments(commandLine, options);
  if (const auto* error = std::get_if<CommandLineError>(&result)) {
    // For a message of one line, find gives npos and substr returns the whole text.
    return error->message.substr(0, error->message.find('\n'));
  }
  const auto& arguments = std::get<StartArguments>(result);
  return arguments.endAtOnce ? "end"
                             : Format("%lu,%s,%s%s", arguments.port, arguments.logFile,
                                      arguments.address, arguments.hangUpFirst ? ",hang up" : "");
}

TEST(StartArguments, AreReadOrRefused) {
  constexpr char kBadPort[] = "Invalid parameter /p specified. Use /p <portNumber>";
  // No words give the port 1720 and two empty strings, hence "1720,,". "5060x" is read as 5060,
  // while 0 and 65536 fall outside the range. /help wins over the incomplete /p after it, but -h
  // does not hide the unknown key q.
  const std::pair<std::vector<std::string>, std::string> kCases[] = {
      {{}, "1720,,"},
      {{"sip:a@b", "-P", "5060x", "/lf", "/tmp/my phone.log", "-d"},
       "5060,/tmp/my phone.log,sip:a@b,hang up"},
      {{"/help", "/p"}, "end"},
      {{"-?"}, "end"},
      {{"a", "b"}, "Invalid command line parameters."},
      {{"-h", "-q"}, "Invalid key q specified."},
      {{"/p"}, kBadPort},
      {{"/p", "1", "2"}, kBadPort},
      {{"/p", "0"}, kBadPort},
      {{"/p", "65536"}, kBadPort},
      {{"/lf", ""}, "Invalid parameter /lf specified. Use /lf <logFileName>"},
      {{"/callto"}, "Invalid parameter /callto specified. Use /callto <calltoURL>"},
      {{"/callto", "a+secure=true"}, "Invalid /callto parameter specified"},
      {{"sip:a@b", "/callto", "c"},
       "Parameter /callto can not be used simultaneously with Address parameter. Use only one of "
       "them."},
  };
  for (const auto& [words, expected] : kCases) {
    EXPECT_EQ(Read(words), expected);
  }
}

TEST(StartArguments, TakeDefaultsFromTheOptions) {
  Options options;
  options.LogsDir = "/var/log";
  options.UseGateway = true;
  options.GatewayAddress.Parse("192.0.2.9", 0);
  const std::string result = Read({"/callto", "555+type=phone+existingcalls=hangup"}, options);
  // MatchesRegex must match the whole string, so this also fixes the order of the gateway address
  // and the number.
  EXPECT_THAT(result, testing::MatchesRegex("1720,/var/log/Velafon.log,.*192.0.2.9.*555,hang up"));
  EXPECT_EQ(Read({"/callto", "CallTo:555+type=phone+existingcalls=hangup"}, options), result);
}

TEST(StartArguments, AUrlCannotSmuggleASwitch) {
  // If the word were split again at its space, "stolen" would become the log file and stand
  // between two commas.
  EXPECT_THAT(Read({"/callto", "callto:192.0.2.7 /lf stolen"}),
              testing::Not(testing::HasSubstr(",stolen,")));
}

}  // namespace
}  // namespace velafon::test
