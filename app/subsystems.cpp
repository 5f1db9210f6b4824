#include "app/subsystems.h"

#include "core/log.h"
#include "core/text_file.h"

namespace velafon {

Subsystems::Subsystems(const std::string& logFile) {
  timers_.Start();
  const Ref<LogCategory> system = logs_.CreateCategory(kSystemCategory);
  if (!logFile.empty()) {
    system->AddSink(MakeRef<TextFile>(logFile));
  }
}

}  // namespace velafon
