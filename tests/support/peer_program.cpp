/*
 * Starts a program in the process group of a small shell guard, gives it its input from a scratch
 * file and gathers its two output streams in scratch files of their own. Its end is collected
 * once, by IsRunning or by Kill, and kept in status_; from then on a set status_ means that it has
 * ended, and its process number is not used for signals or waits again. The waits poll IsRunning
 * through WaitWhileMoving, so they notice an end as well as what they wait for. RunProgram and
 * OutputOf wrap the whole life of one such object.
 */
#include "tests/support/peer_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/program.h"
#include "platform/text.h"
#include "tests/support/ports.h"
#include "tests/support/sandbox.h"
#include "tests/support/scratch_files.h"
#include "tests/support/test_host.h"

namespace velafon::test {
namespace {

constexpr int kNotStarted = 127;
constexpr int kSignalStatusBase = 128;
constexpr size_t kMaxShownOutput = 16384;
// Given to WaitForExit as its patience, so it bounds the time in which nothing moves, not the
// length of a busy run.
constexpr std::chrono::seconds kLongestRun(120);

// Servers and network tools are in folders that an ordinary user's PATH lacks.
std::string Locate(const std::string& program) {
  // A name that is not found there stays as it is, and so does an absolute path, which names no
  // file behind this prefix.
  const std::string administrative = "/usr/sbin/" + program;
  return FileExists(administrative) ? administrative : program;
}

Descriptor Open(const std::string& path, int flags) {
  return Descriptor(open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR));
}

// A program that calls exit(3) gives 3; one that SIGKILL (9) ends gives 128 + 9 = 137.
int ExitStatus(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : kSignalStatusBase + WTERMSIG(waitStatus);
}

// Shows the last 16384 octets, since the end tells most about a failure: a text of 20000 is shown
// from 3616 on, a shorter one from 0. A text with a null octet is left out as binary.
void ShowEnd(const std::string& command, std::string_view stream, std::string_view text) {
  const bool isBinary = text.find('\0') != std::string_view::npos;
  if (!text.empty() && !isBinary) {
    std::cerr << "--- " << stream << " of " << command << '\n'
              << text.substr(text.size() - std::min(text.size(), kMaxShownOutput)) << '\n';
  }
}

}  // namespace

PeerProgram::PeerProgram(std::vector<std::string> arguments, const PeerSetup& setup)
    : command_(Join(arguments, " ")),
      outputPath_(NewScratchPath("output")),
      errorsPath_(NewScratchPath("errors")) {
  // Lives to the end of the constructor, so that the guard and the program are both started on
  // that host.
  std::optional<TestHost::Visit> visit;
  if (setup.host != nullptr) {
    visit.emplace(*setup.host);
  }

  // The guard leads the process group and kills it when the pipe closes, however the test ends.
  // A parent-death signal would miss the workers that a server forks.
  std::array<int, 2> pipeEnds = {-1, -1};
  // The programs must not inherit the writing end: a copy held by one of them would keep the pipe
  // open after the test is gone, and the guard would go on reading.
  EXPECT_EQ(pipe2(pipeEnds.data(), O_CLOEXEC), 0);
  const Descriptor guardInput(pipeEnds[0]);
  lifeline_ = Descriptor(pipeEnds[1]);
  // The read returns at the end of the pipe, and kill 0 then reaches the guard's whole group,
  // itself included.
  guard_ = SpawnProgram({"/bin/sh", "-c", "trap '' HUP INT TERM; read line; kill -KILL 0"},
                        {.input = guardInput.Get()})
               .value_or(0);

  const std::string inputPath = NewScratchPath("input");
  WriteTestFile(inputPath, setup.input);
  const Descriptor input = Open(inputPath, O_RDONLY);
  const Descriptor output = Open(outputPath_, O_WRONLY | O_CREAT | O_APPEND);
  const Descriptor errors = Open(errorsPath_, O_WRONLY | O_CREAT | O_APPEND);
  // The list must not be empty. command_ was joined before this, so messages show the name as the
  // test gave it.
  arguments.front() = Locate(arguments.front());
  process_ = SpawnProgram(std::move(arguments),
                          {.environment = setup.environment,
                           .folder = setup.folder.empty() ? ScratchPath().string() : setup.folder,
                           .input = input.Get(),
                           .output = output.Get(),
                           .errors = errors.Get(),
                           .processGroup = guard_})
                 .value_or(0);
  // With a status set, IsRunning and Signal leave process number 0 alone. To waitpid and kill, 0
  // means the caller's own process group, so a signal would hit the test itself.
  if (process_ == 0) {
    status_ = kNotStarted;
  }
  EXPECT_TRUE(guard_ != 0 && process_ != 0) << "Cannot start " << command_;
}

PeerProgram::~PeerProgram() {
  // Comes before the files are read, so that they hold all that was written.
  Kill();
  if (testing::Test::HasFailure()) {
    ShowEnd(command_, "output", GetOutput());
    ShowEnd(command_, "errors", GetErrors());
  }
}

bool PeerProgram::IsRunning() {
  int waitStatus = 0;
  // Once collected, the number may pass to another process, so status_ is looked at first. With
  // WNOHANG the call gives 0 while the program runs.
  if (!status_ && waitpid(process_, &waitStatus, WNOHANG) == process_) {
    status_ = ExitStatus(waitStatus);
  }
  return !status_;
}

std::string PeerProgram::GetOutput() const {
  return ReadTestFile(outputPath_);
}

std::string PeerProgram::GetErrors() const {
  return ReadTestFile(errorsPath_);
}

bool PeerProgram::WaitForOutput(std::string_view text) {
  return WaitWhileRunning([&] {
    return GetOutput().find(text) != std::string::npos ||
           GetErrors().find(text) != std::string::npos;
  });
}

bool PeerProgram::WaitForTcpPort(uint16_t port) {
  // The program's process number selects the socket table of the host it runs on, which may not be
  // the test's.
  return WaitWhileRunning([&] { return IsTcpPortListening(port, process_); });
}

bool PeerProgram::WaitForUdpPort(uint16_t port) {
  return WaitWhileRunning([&] { return IsUdpPortBound(port, process_); });
}

std::optional<int> PeerProgram::WaitForExit(std::chrono::milliseconds patience) {
  // A program that works towards its end moves.
  return WaitWhileMoving([this] { return !IsRunning(); }, [] { return 0; }, patience,
                         Patience::Watch::kWithPrograms)
             ? status_
             : std::nullopt;
}

void PeerProgram::Signal(int signal) {
  // IsRunning has just found it uncollected, so its number cannot belong to a stranger yet.
  if (IsRunning()) {
    kill(process_, signal);
  }
}

// For a program that has already ended, this only clears away what is left of its group and gives
// the status it ended with.
int PeerProgram::Stop() {
  Signal(SIGTERM);
  WaitForExit();
  Kill();
  return status_.value_or(kNotStarted);
}

bool PeerProgram::WaitWhileRunning(const std::function<bool()>& condition) {
  // A program on its way to what is awaited (a server starting) moves.
  return WaitWhileMoving([&] { return !IsRunning() || condition(); }, [] { return 0; }, kPatience,
                         Patience::Watch::kWithPrograms) &&
         condition();
}

void PeerProgram::Kill() {
  Signal(SIGKILL);  // It may have left the group.
  // The guard is collected only after the kill, so the group number is still its own. The exchange
  // to 0 lets a second Kill, as from the destructor after Stop, pass over it.
  if (guard_ != 0) {
    kill(-guard_, SIGKILL);
    waitpid(std::exchange(guard_, 0), nullptr, 0);
  }
  if (int waitStatus = 0; !status_ && waitpid(process_, &waitStatus, 0) == process_) {
    status_ = ExitStatus(waitStatus);
  }
}

ProgramResult RunProgram(std::vector<std::string> arguments, const PeerSetup& setup) {
  PeerProgram program(std::move(arguments), setup);
  EXPECT_TRUE(program.WaitForExit(kLongestRun)) << "The program does not end";
  // Braces evaluate from left to right, so Stop has ended the program before its output is read.
  return {program.Stop(), program.GetOutput(), program.GetErrors()};
}

std::string OutputOf(std::vector<std::string> arguments, const PeerSetup& setup) {
  // Joined first, because the arguments are moved away on the next line.
  const std::string command = Join(arguments, " ");
  ProgramResult result = RunProgram(std::move(arguments), setup);
  EXPECT_EQ(result.status, 0) << command << '\n' << result.errors;
  return std::move(result.output);
}

}  // namespace velafon::test
