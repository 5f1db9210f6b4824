/*
 * Answers Device's questions for a Linux host, and notes a reset request without acting on it.
 */
#include "platform/device.h"

#include <sys/utsname.h>

#include <charconv>
#include <iostream>
#include <thread>

namespace velafon {

bool Device::HasSystemLibrary(std::string_view /*path*/) const {
  return true;
}

int Device::GetSystemMajorVersion() const {
  utsname system{};
  int major = 0;
  if (uname(&system) == 0) {
    // Parsing stops at the first character that is no digit: "6.8.0" gives 6. A release without a
    // leading digit leaves 0.
    std::from_chars(std::begin(system.release), std::end(system.release), major);
  }
  return major;
}

void Device::ShowMessage(std::string_view caption, std::string_view text) {
  std::cerr << caption << ": " << text << '\n';
}

void Device::Wait(std::chrono::milliseconds time) {
  std::this_thread::sleep_for(time);
}

void Device::RequestReset() {
  resetRequested_ = true;
  // The call is virtual, so a derived device receives this message too.
  ShowMessage("Velafon", "A reset was requested. This system needs none and is not restarted.");
}

}  // namespace velafon
