#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "core/log_category.h"
#include "core/log_level.h"
#include "core/octet_buffer.h"
#include "platform/ref.h"

namespace velafon {

/// One entry of the log, on its way from a LogStream to the sinks of its category.
struct LogRecord {
  Ref<LogCategory> category;
  std::time_t time = 0;
  uint32_t sequence = 0;
  LogLevel level = LogLevel::kInfo;
  /// Who writes, and about which call, protocol or request.
  std::string source;
  uint32_t context = 0;
  std::string text;
  /// Shown as a hex dump below the text.
  COctetBuffer data;

  void Commit() const { category->Dispatch(*this); }
};

}  // namespace velafon
