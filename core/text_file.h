#pragma once

#include <string>
#include <utility>

#include "core/log_sink.h"
#include "platform/descriptor.h"

namespace velafon {

/// The sink that appends each record to the log file at once. The file is opened on first use.
class TextFile : public LogSink {
 public:
  explicit TextFile(std::string fileName) : fileName_(std::move(fileName)) {}

  bool Open();
  void Close() { file_ = Descriptor(); }

  bool Write(const LogRecord& record) override;
  std::string Describe() const override;

 private:
  std::string fileName_;
  Descriptor file_;
};

}  // namespace velafon
