/*
 * Runs the SIPp program as the phone's counterpart, with a scenario written to a scratch file or
 * one built into SIPp. Both public constructors lead to the private one, which chooses the log
 * files and starts the process. Succeeds waits for the exit and draws on those files to explain a
 * failure.
 */
#include "tests/sip/support/sipp.h"

#include "core/format.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

std::string WriteScenario(const SippScenario& scenario) {
  const std::string path = NewScratchPath("scenario.xml");
  WriteTestFile(path, scenario.ToXml());
  return path;
}

std::vector<std::string> MakeCommand(std::vector<std::string> scenario, bool isCaller,
                                     const SippSetup& setup, const std::string& messagesPath,
                                     const std::string& errorsPath) {
  // The -m limit makes SIPp exit after that many calls, and Succeeds depends on that exit. The
  // trace options switch the two logs on, and the file options put them where ReadTestFile looks.
  std::vector<std::string> command = {"sipp",
                                      "-nostdin",
                                      "-i",
                                      setup.address,
                                      "-p",
                                      std::to_string(setup.port),
                                      "-t",
                                      setup.tcp ? "t1" : "u1",
                                      "-m",
                                      std::to_string(setup.calls),
                                      "-mi",
                                      setup.address,
                                      "-rtp_echo",
                                      "-trace_msg",
                                      "-message_file",
                                      messagesPath,
                                      "-trace_err",
                                      "-error_file",
                                      errorsPath};
  command.insert(command.end(), scenario.begin(), scenario.end());
  command.insert(command.end(), setup.arguments.begin(), setup.arguments.end());
  if (isCaller) {
    // The high rate lets several calls start almost together instead of spread out. The target is
    // a positional argument that only a caller has; -s sets the user part of the address it calls.
    command.insert(command.end(), {"-r", "1000", "-s", setup.user, setup.target});
  }
  return command;
}

}  // namespace

Sipp::Sipp(const SippScenario& scenario, const SippSetup& setup)
    : Sipp({"-sf", WriteScenario(scenario)}, scenario.IsCaller(), setup) {}

Sipp::Sipp(std::string_view builtIn, const SippSetup& setup)
    : Sipp({"-sn", std::string(builtIn)}, builtIn == "uac", setup) {}

Sipp::Sipp(std::vector<std::string> scenario, bool isCaller, const SippSetup& setup)
    : url_(
          Format("sip:sipp@%s:%u%s", setup.address, setup.port, setup.tcp ? ";transport=tcp" : "")),
      messagesPath_(NewScratchPath("sipp-messages")),
      errorsPath_(NewScratchPath("sipp-errors")),
      program_(MakeCommand(std::move(scenario), isCaller, setup, messagesPath_, errorsPath_),
               {.host = setup.host}) {
  // A callee must listen before the phone dials it. A caller starts by itself, so there is nothing
  // to wait for.
  if (!isCaller) {
    EXPECT_TRUE(setup.tcp ? program_.WaitForTcpPort(setup.port)
                          : program_.WaitForUdpPort(setup.port))
        << ReadTestFile(errorsPath_);
  }
}

testing::AssertionResult Sipp::Succeeds() {
  constexpr size_t kShownBytes = 10000;
  const std::optional<int> status = program_.WaitForExit();
  // An empty status, meaning that SIPp has not ended, does not equal 0 and so counts as a failure.
  // Each log is cut to 10000 bytes to keep the report readable.
  if (status == 0) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << (status ? Format("SIPp ended with %d", *status) : "SIPp is still waiting") << ":\n"
         << ReadTestFile(errorsPath_).substr(0, kShownBytes)
         << GetMessages().substr(0, kShownBytes);
}

std::string Sipp::GetMessages() const {
  return ReadTestFile(messagesPath_);
}

}  // namespace velafon::test
