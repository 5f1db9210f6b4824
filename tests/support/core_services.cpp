/*
 * Brings the options to their defaults, then starts the timers and the driver, and can gather log
 * lines in a string through a sink that holds a reference to it.
 */
#include "tests/support/core_services.h"

#include <memory>

#include "core/log.h"
#include "core/options.h"

namespace velafon::test {
namespace {

class TextSink : public LogSink {
 public:
  explicit TextSink(std::string& text) : text_(text) {}

  bool Write(const LogRecord& record) override {
    text_ += FormatLine(record);
    return true;
  }
  std::string Describe() const override { return "TextSink"; }

 private:
  std::string& text_;
};

}  // namespace

CoreServices::CoreServices(uint32_t startTick) : loop(startTick) {
  ResetOptions();
  timers.Start();
  driver.Start();
}

CoreServices::~CoreServices() {
  // Runs before the members are destroyed, so protocols detach while loop, timers and log still
  // exist.
  driver.DetachAll();
}

void CoreServices::StartLogging() {
  GetOptions().Service1 |= kLoggingOn;
  logs.CreateCategory(kSystemCategory)->AddSink(MakeRef<TextSink>(logText));
}

size_t CoreServices::CountInLog(std::string_view text) const {
  size_t found = 0;
  // Moving on by one character counts overlapping finds too: "aa" stands twice in "aaa".
  for (size_t at = logText.find(text); at != std::string::npos; at = logText.find(text, at + 1)) {
    ++found;
  }
  return found;
}

void ResetOptions() {
  std::destroy_at(&GetOptions());
  std::construct_at(&GetOptions());
}

}  // namespace velafon::test
