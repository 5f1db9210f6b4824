#include "core/log.h"

#include "core/connection_budget.h"
#include "core/log_manager.h"
#include "core/log_record.h"
#include "core/options.h"
#include "platform/message_loop.h"

namespace velafon {

LogStream::LogStream() = default;

LogStream::LogStream(LogStream&& other) noexcept = default;

LogStream::~LogStream() {
  Flush();
}

bool LogStream::Open(std::string_view category, LogLevel level, std::string_view source,
                     uint32_t context) {
  Flush();
  LogManager* manager = FindSubsystem(kLogManagerName);
  const Ref<LogCategory> found = manager ? manager->FindCategory(category) : nullptr;
  return found && Admit(*manager, *found, level) && OpenIn(*found, level, source, context);
}

bool LogStream::OpenIn(LogCategory& category, LogLevel level, std::string_view source,
                       uint32_t context) {
  record_ = category.CreateRecord();
  if (!record_) {
    return false;
  }
  record_->level = level;
  record_->source = source;
  record_->context = context;
  return true;
}

namespace {

constexpr std::string_view kLogSource = "Log";

}  // namespace

bool LogStream::Admit(LogManager& manager, LogCategory& category, LogLevel level) {
  const LogFloodBound::Verdict verdict =
      manager.FloodBound().Admit(level, MessageLoop::Exists() ? GetTickCount() : 0);
  if (verdict.eased) {
    TellEased(category, *verdict.eased);
  }
  if (verdict.begins) {
    if (LogStream notice; notice.OpenIn(category, LogLevel::kNotice, kLogSource, 0)) {
      notice << "More than " << LogFloodBound::kLinesPerSecond
             << " log lines a second; lines are left out until they come fewer";
    }
    manager.WatchFlood();
  }
  return verdict.write;
}

void LogStream::TellEased(LogCategory& category, size_t left) {
  if (LogStream notice; notice.OpenIn(category, LogLevel::kNotice, kLogSource, 0)) {
    notice << "Log lines come fewer again; " << left << " were left out";
  }
}

void LogStream::Flush() {
  if (const std::unique_ptr<LogRecord> record = std::move(record_)) {
    record->Commit();
  }
}

LogStream& LogStream::operator<<(std::string_view text) {
  if (record_) {
    record_->text += text;
  }
  return *this;
}

LogStream& LogStream::operator<<(const char* text) {
  if (!text) {
    LogStream report = Log(LogLevel::kError, "LogStream");
    report << BoldOn << std::string_view("Failed to convert to UNICODE!") << BoldOff;
  }
  return *this << std::string_view(text ? text : "[CONVERSION ERROR]");
}

LogStream& LogStream::operator<<(char character) {
  return *this << std::string_view(&character, 1);
}

LogStream& LogStream::operator<<(LogColor color) {
  return record_ ? *this << color.ToMarkup() : *this;
}

LogStream& LogStream::operator<<(const LogTextStyle& style) {
  return record_ ? *this << style.ToMarkup() : *this;
}

LogStream& LogStream::operator<<(PeerText text) {
  return record_ ? *this << text.ToString() : *this;
}

LogStream& LogStream::operator<<(PeerLines text) {
  return record_ ? *this << text.ToString() : *this;
}

LogStream& LogStream::Insert(std::string_view pattern, FormatArgument value) {
  return record_ ? *this << FormatList(pattern, {value}) : *this;
}

void LogStream::SetData(ByteView data) {
  if (record_) {
    record_->data = ToBytes(data);
  }
}

void LogStream::AppendData(ByteView data) {
  if (record_) {
    AppendBytes(record_->data, data);
  }
}

bool IsLoggingOn() {
  return GetOptions().Service1 & kLoggingOn;
}

LogStream Log(LogLevel level, std::string_view source, uint32_t context) {
  LogStream stream;
  // The work of a connection that is left out of the log, as one of a churn, writes nothing
  // either: its messages would otherwise fill the log as its own lines would.
  const ConnectionBudget* work = ConnectionBudget::GetCurrent();
  if (IsLoggingOn() && (!work || work->IsLogged())) {
    stream.Open(kSystemCategory, level, source, context);
  }
  return stream;
}

LogStream LogFloodNotice(LogLevel level, std::string_view source, uint32_t context) {
  LogStream stream;
  LogManager* manager = IsLoggingOn() ? FindSubsystem(kLogManagerName) : nullptr;
  if (const Ref<LogCategory> found = manager ? manager->FindCategory(kSystemCategory) : nullptr) {
    stream.OpenIn(*found, level, source, context);
  }
  return stream;
}

}  // namespace velafon
