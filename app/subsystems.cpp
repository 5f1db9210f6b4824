#include "app/subsystems.h"

#include "core/log.h"
#include "core/text_file.h"

namespace velafon {

namespace {

Ref<LogCategory> CreateSystemLog(LogManager& logs, const std::string& logFile) {
  Ref<LogCategory> system = logs.CreateCategory(kSystemCategory);
  if (!logFile.empty()) {
    system->AddSink(MakeRef<TextFile>(logFile));
  }
  return system;
}

}  // namespace

Subsystems::Subsystems(const std::string& logFile) : systemLog_(CreateSystemLog(logs_, logFile)) {
  timers_.Start();
}

}  // namespace velafon
