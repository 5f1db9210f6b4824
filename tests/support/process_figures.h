#pragma once

// What another process costs, as the kernel tells it.

#include <sys/types.h>

#include <chrono>
#include <cstddef>

namespace velafon::test {

/// Its resident memory that no file backs.
double GetAnonymousMegabytes(pid_t process);

/// What this process has allocated and not yet freed, also under a sanitizer.
double GetHeapMegabytes();

/// The processor time that it has used so far, all its threads together.
std::chrono::nanoseconds GetProcessorTime(pid_t process);

/// The percentage of one core that it uses over `period`, during which the test's loop runs.
double MeasureLoad(pid_t process, std::chrono::milliseconds period);

}  // namespace velafon::test
