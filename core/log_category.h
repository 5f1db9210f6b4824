#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/log_sink.h"
#include "platform/ref.h"

namespace velafon {

/// A named channel of the log, which numbers its records and hands them to its sinks.
class LogCategory : public RefCounted {
 public:
  explicit LogCategory(std::string name) : name_(std::move(name)) {}

  const std::string& GetName() const { return name_; }

  /// Null if there is no sink to write to.
  std::unique_ptr<LogRecord> CreateRecord();
  void Dispatch(const LogRecord& record) const;

  void AddSink(Ref<LogSink> sink) { sinks_.push_back(std::move(sink)); }
  bool RemoveSink(const LogSink* sink);
  const std::vector<Ref<LogSink>>& GetSinks() const { return sinks_; }

 private:
  std::string name_;
  std::vector<Ref<LogSink>> sinks_;
  uint32_t nextSequence_ = 1;
};

}  // namespace velafon
