#include "tests/support/patience.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

namespace velafon::test {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kLookEvery(1000);
// A test that waits idly uses less of a processor than this: a poll that wakes every few
// milliseconds, a sanitizer's background thread, sound kept flowing in real time. A loaded machine
// still gives one that works many times more.
constexpr double kBusyShare = 0.1;
// Work, in seconds of processor time, after which a wait ends however busy it is: a few times what
// the longest wait of the tests takes under a sanitizer.
constexpr int64_t kWorkBudgetSeconds = 90;

std::string ReadProcFile(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(("/proc/" + path).c_str(), "re")) {
    char buffer[4096];
    for (size_t size = 0; (size = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) {
      text.append(buffer, size);
    }
    std::fclose(file);
  }
  return text;
}

/// User and system time of /proc/<path>/stat, and of its ended children it has waited for.
int64_t TicksOf(const std::string& path, bool withChildren) {
  const std::string text = ReadProcFile(path + "/stat");
  // The name in parentheses may hold spaces; the fields after it are plain numbers.
  const size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) {
    return 0;
  }
  std::istringstream fields(text.substr(nameEnd + 2));
  std::string field;
  int64_t ticks = 0;
  // Fields 3 to 13 precede utime (14), stime (15), cutime (16) and cstime (17).
  for (int number = 3; number <= 17 && fields >> field; ++number) {
    if (number == 14 || number == 15 || (withChildren && number >= 16)) {
      ticks += std::stoll(field);
    }
  }
  return ticks;
}

int64_t TicksOfDescendants(pid_t process) {
  int64_t ticks = 0;
  const std::string pid = std::to_string(process);
  // Only the children of the main thread: the tests start their programs from it.
  std::istringstream children(ReadProcFile(pid + "/task/" + pid + "/children"));
  for (pid_t child = 0; children >> child;) {
    ticks += TicksOf(std::to_string(child), /*withChildren=*/true) + TicksOfDescendants(child);
  }
  return ticks;
}

}  // namespace

int64_t WorkOfThisProcess() {
  return TicksOf("self", /*withChildren=*/false);
}

int64_t WorkOfPrograms() {
  return TicksOfDescendants(getpid());
}

Patience::Patience(uint32_t stillMs, Watch watch)
    : still_(stillMs),
      watch_(watch),
      lastMoved_(Clock::now()),
      lastLooked_(lastMoved_),
      workBudget_(kWorkBudgetSeconds * sysconf(_SC_CLK_TCK)) {}

int64_t Patience::Work() const {
  return WorkOfThisProcess() + (watch_ == Watch::kWithPrograms ? WorkOfPrograms() : 0);
}

bool Patience::Holds() {
  const Clock::time_point now = Clock::now();
  const auto sinceLook = now - lastLooked_;
  if (sinceLook < std::min(kLookEvery, still_ / 3)) {
    // Most waits end sooner; they cost no look at the processes.
  } else if (!lastWork_) {
    lastLooked_ = now;
    lastWork_ = startWork_ = Work();
  } else {
    const double busyTicks = kBusyShare * static_cast<double>(sysconf(_SC_CLK_TCK)) *
                             std::chrono::duration<double>(sinceLook).count();
    lastLooked_ = now;
    const int64_t work = Work();
    if (static_cast<double>(work - *lastWork_) >= busyTicks) {
      Moved();
    }
    lastWork_ = work;
    if (work - startWork_ > workBudget_) {
      std::fprintf(stderr, "The wait gave up after %lld s of work that did not reach its end.\n",
                   static_cast<long long>(workBudget_ / sysconf(_SC_CLK_TCK)));
      return false;
    }
  }
  if (now - lastMoved_ > still_) {
    std::fprintf(stderr, "The wait gave up once nothing had moved for %lld ms.\n",
                 static_cast<long long>(still_.count()));
    return false;
  }
  return true;
}

}  // namespace velafon::test
