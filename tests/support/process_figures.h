#pragma once

// What another process costs, as the kernel tells it.

#include <sys/types.h>

#include <chrono>
#include <cstddef>

namespace velafon::test {

/// A sanitizer makes the phone many times slower. A load test that shows a bound with hundreds of
/// peers in the optimised build goes the same ways with fewer under it, and stays within its time.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kUnderSanitizer =
    __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
inline constexpr bool kUnderSanitizer = false;
#endif

/// Its resident memory that no file backs.
double GetAnonymousMegabytes(pid_t process);

/// What this process has allocated and not yet freed, also under a sanitizer.
double GetHeapMegabytes();

/// The processor time that it has used so far, all its threads together.
std::chrono::nanoseconds GetProcessorTime(pid_t process);

/// The percentage of one core that it uses over `period`, during which the test's loop runs.
double MeasureLoad(pid_t process, std::chrono::milliseconds period);

}  // namespace velafon::test
