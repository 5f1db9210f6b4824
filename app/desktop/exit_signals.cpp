/*
 * Turns SIGTERM and SIGINT into a function call on the event loop: the signal handler only adds to
 * an eventfd, and the notifier watching it reads the count and calls the function.
 */
#include "app/desktop/exit_signals.h"

#include <sys/eventfd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <utility>

namespace velafon {
namespace {

std::atomic<int> raisedDescriptor = -1;

void OnSignal(int /*number*/) {
  // The interrupted code may be about to read errno, which the write can change.
  const int savedError = errno;
  eventfd_write(raisedDescriptor, 1);
  errno = savedError;
}

void SetHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  for (const int number : {SIGTERM, SIGINT}) {
    sigaction(number, &action, nullptr);
  }
}

}  // namespace

ExitSignals::ExitSignals(std::function<void()> onSignal)
    : raised_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      notifier_(raised_.Get(), QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this, handle = std::move(onSignal)] {
    eventfd_t count = 0;
    // The read resets the counter, so signals that pile up before it give one call.
    if (eventfd_read(raised_.Get(), &count) == 0) {
      handle();
    }
  });
  if (raised_) {
    // Set before the handler, which may run at once.
    raisedDescriptor = raised_.Get();
    SetHandler(OnSignal);
  }
}

// What is left to do is the saving, which a second signal must not cut short.
ExitSignals::~ExitSignals() {
  SetHandler(SIG_IGN);
}

}  // namespace velafon
