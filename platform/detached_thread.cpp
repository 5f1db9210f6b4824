/*
 * Starts threads that nobody joins, and counts the living ThreadRefusal objects to simulate a
 * system that has none to give.
 */
#include "platform/detached_thread.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace velafon {
namespace {

std::atomic<int> refusals = 0;

}  // namespace

bool StartDetachedThread(std::function<void()> work) {
  try {
    if (refusals > 0) {
      // The same exception type as std::thread throws, so a simulated refusal takes the path of a
      // real one.
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    std::thread(std::move(work)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

ThreadRefusal::ThreadRefusal() {
  ++refusals;
}

ThreadRefusal::~ThreadRefusal() {
  --refusals;
}

}  // namespace velafon
