#pragma once

#include <string>

#include "platform/ref.h"

namespace velafon {

struct LogRecord;

/// Where a category's records end up.
class LogSink : public RefCounted {
 public:
  virtual bool Write(const LogRecord& record) = 0;
  virtual std::string Describe() const = 0;

  /// The record as it stands in a log file: without markup, and ending in a line feed.
  static std::string FormatLine(const LogRecord& record);
};

}  // namespace velafon
