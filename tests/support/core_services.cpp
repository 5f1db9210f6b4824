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
  driver.DetachAll();
}

void CoreServices::StartLogging() {
  GetOptions().Service1 |= kLoggingOn;
  logs.CreateCategory(kSystemCategory)->AddSink(MakeRef<TextSink>(logText));
}

void ResetOptions() {
  std::destroy_at(&GetOptions());
  std::construct_at(&GetOptions());
}

}  // namespace velafon::test
