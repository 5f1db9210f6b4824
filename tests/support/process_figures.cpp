/*
 * Reads processor time from a process's own clock, anonymous memory from /proc and the heap from
 * the allocator in use. MeasureLoad takes the processor time twice around a wait and sets the
 * difference against the time that passed. A kernel figure that cannot be read fails the test and
 * counts as 0.
 */
#include "tests/support/process_figures.h"

#include <malloc.h>

#include <ctime>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/format.h"
#include "tests/support/wait.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELAFON_SANITIZER_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELAFON_SANITIZER_HEAP 1
#endif
#ifdef VELAFON_SANITIZER_HEAP
// The sanitizers' own allocator keeps the count; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace velafon::test {

std::chrono::nanoseconds GetProcessorTime(pid_t process) {
  clockid_t clock{};
  timespec time{};
  // The clock is read only if its number was found; otherwise time stays zero.
  EXPECT_TRUE(clock_getcpuclockid(process, &clock) == 0 && clock_gettime(clock, &time) == 0);
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

double GetAnonymousMegabytes(pid_t process) {
  // Skips word by word to the label, after which the number in kilobytes follows. If the label is
  // missing, the stream has failed at its end and the check below reports it.
  std::ifstream status(Format("/proc/%d/status", process));
  for (std::string word; status >> word && word != "RssAnon:";) {
  }
  double kilobytes = 0;
  EXPECT_TRUE(status >> kilobytes);
  return kilobytes / 1024;
}

double GetHeapMegabytes() {
#ifdef VELAFON_SANITIZER_HEAP
  const double octets = static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 heap = mallinfo2();
  // Large blocks that malloc maps on their own are counted in hblkhd and not in uordblks, so both
  // are needed.
  const double octets = static_cast<double>(heap.uordblks + heap.hblkhd);
#endif
  return octets / (1 << 20);
}

double MeasureLoad(pid_t process, std::chrono::milliseconds period) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const std::chrono::nanoseconds before = GetProcessorTime(process);
  // The patience is added to the period so that the wait does not give up on a quiet process
  // before the period is over.
  EXPECT_TRUE(WaitUntil([&] { return Clock::now() - start >= period; }, period + kPatience));
  // Divides by the time that really passed, which may exceed the period. 50 ms of work in 1000 ms
  // gives 5; two busy threads can give 200.
  return 100.0 * (GetProcessorTime(process) - before) / (Clock::now() - start);
}

}  // namespace velafon::test
