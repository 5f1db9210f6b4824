// The test bench must notice what it is there to notice.

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include "platform/host_addresses.h"
#include "tests/support/capture.h"
#include "tests/support/peer_program.h"
#include "tests/support/ports.h"
#include "tests/support/sandbox.h"
#include "tests/support/scratch_files.h"
#include "tests/support/test_host.h"
#include "tests/support/wait.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;

// A killed process stays a zombie until its parent collects it, which may take long once its first
// parent is gone, so that counts as ended too.
bool HasEnded(const std::string& process) {
  const std::string status = ReadTestFile("/proc/" + process + "/status");
  return status.empty() || status.find("zombie") != std::string::npos;
}

TEST(PeerProgramTest, GivesStatusAndBothStreams) {
  // Counted before and after, so that a pipe end or a scratch file left open by the run shows.
  const size_t descriptors = CountOpenDescriptors();
  // "A=b" sets a variable and "HOME" removes one, so $A$HOME becomes just "b". The input comes
  // back through cat.
  const ProgramResult result = RunProgram({"sh", "-c", "cat; echo $A$HOME >&2; exit 3"},
                                          {.environment = {"A=b", "HOME"}, .input = "in"});
  EXPECT_EQ(std::tie(result.status, result.output, result.errors), std::tuple(3, "in", "b\n"));
  EXPECT_EQ(CountOpenDescriptors(), descriptors);
  // The macro wants exactly one failure, so a program that did not start must not also fail the
  // wait for its end.
  EXPECT_NONFATAL_FAILURE(RunProgram({"no-such-program"}), "Cannot start no-such-program");
}

TEST(PeerProgramTest, WorkersEndWithATestThatIsKilled) {
  const std::string path = NewScratchPath("worker");
  const auto startAndDie = [&] {
    // The path arrives as $0. The worker's number is written before "ready", so the file is
    // complete when the kill comes.
    PeerProgram peer({"sh", "-c", "sleep 600 & printf $! >$0; echo ready; wait", path});
    if (peer.WaitForOutput("ready")) {
      // No destructor runs after this, so only the closing of the pipe to the guard can end the
      // worker.
      raise(SIGKILL);
    }
  };
  // The statement runs in a child process, which alone is killed.
  EXPECT_EXIT(startAndDie(), testing::KilledBySignal(SIGKILL), "");
  // The worker would sleep for 600 s, far longer than the wait's patience, so it cannot pass by
  // ending on its own.
  EXPECT_TRUE(WaitUntil([&] { return HasEnded(ReadTestFile(path)); }));
}

// Time on the processor, not on the clock: a worker that gets little of a loaded machine still
// does its full share of work.
double ProcessorSecondsOfThisThread() {
  timespec spent{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
  return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

// A wait gives up once nothing moves, but not while work it cannot see goes on, however long that
// work takes on a loaded machine: another thread's, or that of a program awaited to its end.
TEST(PatienceTest, EndsOnceNothingMovesAndNotWhileOthersWork) {
  constexpr std::chrono::milliseconds kShort(400);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitUntil([] { return false; }, kShort));
  EXPECT_GE(std::chrono::steady_clock::now() - start, kShort);

  std::atomic<bool> done = false;
  std::thread worker([&] {
    // 5 * 0.4 s = 2 s of work, five times the patience, so a wait that went by the clock alone
    // would give up first.
    for (const double begun = ProcessorSecondsOfThisThread();
         ProcessorSecondsOfThisThread() - begun <
         5 * std::chrono::duration<double>(kShort).count();) {
    }
    done = true;
  });
  EXPECT_TRUE(WaitUntil([&] { return done.load(); }, kShort)) << "a working thread";
  // Joined even if the wait failed, since the thread uses done and a std::thread must not be
  // destroyed while joinable.
  worker.join();

  PeerProgram program({"sh", "-c", "i=0; while [ $i -lt 200000 ]; do i=$((i+1)); done"});
  // A wait that gave up would return nothing, which does not equal 0.
  EXPECT_EQ(program.WaitForExit(kShort), 0) << "a working program";
}

// Run by the test below in a sandbox of their own.
void ShowScratchFolder() {
  // endl flushes, which matters here: neither abort nor _Exit needs to write out what is still
  // buffered.
  std::cout << "scratch=" << ScratchPath().string() << std::endl;
}
// The DISABLED_ prefix keeps it out of ordinary runs, where it would end the whole test program.
TEST(SandboxTest, DISABLED_Aborts) {
  ShowScratchFolder();
  std::abort();
}
TEST(SandboxTest, DISABLED_EndsAtOnce) {
  ShowScratchFolder();
  std::_Exit(EXIT_SUCCESS);
}

// As libFuzzer's jobs do: a sandbox started in a sandbox, that ends without destructors.
TEST(SandboxTest, ProgramThatEndsAbruptlyLeavesNoScratchFolder) {
  for (const std::string_view test : {"Aborts", "EndsAtOnce"}) {
    const ProgramResult result = RunProgram(
        {std::filesystem::read_symlink("/proc/self/exe"), "--gtest_also_run_disabled_tests",
         "--gtest_filter=SandboxTest.DISABLED_" + std::string(test)});
    const size_t start = result.output.find("scratch=");
    // Stops here if the mark is missing, as the cut below needs a real position.
    ASSERT_NE(start, std::string::npos) << test << ": " << result.errors;
    // 8 is the length of "scratch=". With the mark at 0 and the line's end at 27, the folder is
    // the 19 characters from 8 on.
    const std::string folder =
        result.output.substr(start + 8, result.output.find('\n', start) - start - 8);
    // Without this, a wrongly cut name would pass the next check simply because no such folder
    // exists.
    EXPECT_THAT(folder, testing::StartsWith("/tmp/velafon-"));
    // The folder is removed by another process after the program's end, so it may still be there
    // for a moment.
    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(folder); })) << folder;
  }
}

TEST(TestHostTest, CallToAnotherHostIsCapturedFromFirstPacketToLast) {
  const TestHost host;
  {
    const TestHost::Visit visit(host);
    EXPECT_THAT(GetInterfaceAddresses(), ElementsAre(0xC0000202, 0x7F000001));
  }
  PeerProgram callee({"sipp", "-sn", "uas", "-i", host.GetAddress(), "-m", "1", "-nostdin"},
                     {.host = &host});
  // The caller runs with -nr and repeats nothing, so the callee must be bound before the first
  // packet is sent.
  ASSERT_TRUE(callee.WaitForUdpPort(5060));
  // The same port is free on the test's own host, which shows that the two have separate ports.
  EXPECT_FALSE(IsUdpPortBound(5060));

  // Started before the caller and stopped after it has ended, so the whole call lies between.
  Capture capture;
  OutputOf({"sipp", "-sn", "uac", "-i", host.GetLocalAddress(), "-m", "1", "-nr", "-nostdin",
            host.GetAddress()});
  const CaptureFile packets = capture.Stop();
  EXPECT_THAT(packets.Values("!sip.Status-Code", "sip.Method"),
              ElementsAre("INVITE", "ACK", "BYE"));
  // The filter names the answer to BYE, the last packet of the call, so the capture must reach
  // that far.
  EXPECT_TRUE(packets.NothingMalformed("sip.Status-Code == 200 && sip.CSeq.method == BYE"));
}

TEST(CaptureFileTest, NoticesMalformedAndUnrecognisedPackets) {
  const Bytes roundTripDelayRequest = FromHex("03000007 0900 07").value();
  CaptureFile packets = CaptureFile::FromTcp({roundTripDelayRequest}, 1234);
  // Nothing ties port 1234 to h245 yet, so the packet goes unrecognised and the check must fail.
  // After DecodeAs the same packet gives its length, 7 octets, and its sequence number.
  EXPECT_FALSE(packets.NothingMalformed("h245"));
  packets.DecodeAs("tcp.port==1234,h245");
  EXPECT_THAT(packets.Fields("h245", {"tpkt.length", "h245.sequenceNumber"}),
              ElementsAre(ElementsAre("7", "7")));
  EXPECT_FALSE(CaptureFile::FromUdp({{0x0E, 0xC0}}, 1719).NothingMalformed("h225"));
}

}  // namespace
}  // namespace velafon::test
