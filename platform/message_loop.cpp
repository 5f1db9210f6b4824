/*
 * Keeps one current loop for the whole process, chained through previous_, and supplies the
 * default clock.
 */
#include "platform/message_loop.h"

#include <cassert>
#include <chrono>
#include <utility>

namespace velafon {
namespace {

MessageLoop* currentLoop = nullptr;

}  // namespace

bool MessageLoop::Exists() {
  return currentLoop != nullptr;
}

MessageLoop& MessageLoop::Current() {
  assert(currentLoop);
  return *currentLoop;
}

MessageLoop::MessageLoop() : previous_(std::exchange(currentLoop, this)) {}

MessageLoop::~MessageLoop() {
  // Loops must be destroyed in the reverse order of construction, or this puts back a loop that is
  // gone.
  currentLoop = previous_;
}

uint32_t MessageLoop::GetTickCount() const {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The cast drops the high bits, so 4294967295 is followed by 0.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

uint32_t GetTickCount() {
  return MessageLoop::Current().GetTickCount();
}

}  // namespace velafon
