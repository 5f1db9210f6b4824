#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/descriptor.h"
#include "tests/support/wait.h"

namespace velafon::test {

class TestHost;

struct PeerSetup {
  std::vector<std::string> environment;  ///< "NAME=value" sets a variable, "NAME" removes it.
  std::string folder;                    ///< By default the test's scratch folder.
  std::string input;                     ///< All of its standard input.
  const TestHost* host = nullptr;        ///< By default the host the calling thread is on.
};

/// Another program that runs beside the test. One that cannot be started fails the test. It and all
/// it started end with this object, even if the test crashes; a failed test shows what it wrote.
/// The waits keep the test's message loop running.
class PeerProgram {
 public:
  explicit PeerProgram(std::vector<std::string> arguments, const PeerSetup& setup = {});
  PeerProgram(const PeerProgram&) = delete;
  PeerProgram& operator=(const PeerProgram&) = delete;
  ~PeerProgram();

  pid_t GetProcessId() const { return process_; }
  bool IsRunning();

  /// What it has written so far to standard output and to standard error.
  std::string GetOutput() const;
  std::string GetErrors() const;

  /// Waits for a text on either stream. These three give up at once when the program has ended.
  [[nodiscard]] bool WaitForOutput(std::string_view text);
  /// Waits until something on the program's host listens on the port.
  [[nodiscard]] bool WaitForTcpPort(uint16_t port);
  [[nodiscard]] bool WaitForUdpPort(uint16_t port);

  /// Its exit status, or 128 plus the signal that ended it; nothing if it goes on running.
  std::optional<int> WaitForExit(std::chrono::milliseconds patience = kPatience);

  void Signal(int signal);

  /// Asks it to end with SIGTERM, kills it if it does not, and gives its exit status.
  int Stop();

 private:
  bool WaitWhileRunning(const std::function<bool()>& condition);
  void Kill();

  std::string command_;
  std::string outputPath_;
  std::string errorsPath_;
  Descriptor lifeline_;
  pid_t guard_ = 0;
  pid_t process_ = 0;
  std::optional<int> status_;
};

struct ProgramResult {
  int status = 0;
  std::string output;
  std::string errors;
};

/// Runs a program to its end. One that takes too long is killed and fails the test.
ProgramResult RunProgram(std::vector<std::string> arguments, const PeerSetup& setup = {});

/// The standard output of a program that must succeed.
std::string OutputOf(std::vector<std::string> arguments, const PeerSetup& setup = {});

}  // namespace velafon::test
