#include "core/log_category.h"

#include <ctime>

#include "core/log_record.h"

namespace velafon {

std::unique_ptr<LogRecord> LogCategory::CreateRecord() {
  if (sinks_.empty()) {
    return nullptr;
  }
  return std::make_unique<LogRecord>(
      LogRecord{.category = Ref(this), .time = std::time(nullptr), .sequence = nextSequence_++});
}

void LogCategory::Dispatch(const LogRecord& record) const {
  for (const Ref<LogSink>& sink : sinks_) {
    sink->Write(record);
  }
}

bool LogCategory::RemoveSink(const LogSink* sink) {
  return std::erase(sinks_, sink) > 0;
}

}  // namespace velafon
