#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "core/format.h"
#include "core/log_level.h"
#include "core/log_markup.h"
#include "platform/bytes.h"

namespace velafon {

class LogCategory;
class LogManager;
struct LogRecord;

inline constexpr std::string_view kSystemCategory = "System";

/// Collects the text of one log record and commits it when flushed or destroyed. While no record is
/// open, inserting does nothing. For the user-interface thread only.
class LogStream {
 public:
  LogStream();
  LogStream(LogStream&& other) noexcept;
  ~LogStream();

  /// False if nothing would be written: no log manager, no such category, no sink, or a flood of
  /// lines that leaves this one out. Asked before any text is made, so that costs nothing.
  bool Open(std::string_view category, LogLevel level, std::string_view source, uint32_t context);
  void Flush();
  explicit operator bool() const { return record_ != nullptr; }

  LogStream& operator<<(std::string_view text);
  LogStream& operator<<(const char* text);
  LogStream& operator<<(char character);
  LogStream& operator<<(double number) { return Insert("%g", number); }
  LogStream& operator<<(const void* pointer) { return Insert("%p", pointer); }
  template <typename T>
  requires std::is_integral_v<T> || std::is_enum_v<T> LogStream& operator<<(T number) {
    return Insert(std::is_signed_v<T> ? "%i" : "%u", number);
  }
  LogStream& operator<<(LogColor color);
  LogStream& operator<<(const LogTextStyle& style);
  LogStream& operator<<(PeerText text);
  LogStream& operator<<(PeerLines text);

  /// Octets to be dumped below the text.
  void SetData(ByteView data);
  void AppendData(ByteView data);

 private:
  LogStream& Insert(std::string_view pattern, FormatArgument value);
  friend LogStream LogFloodNotice(LogLevel level, std::string_view source, uint32_t context);
  friend class LogManager;
  bool OpenIn(LogCategory& category, LogLevel level, std::string_view source, uint32_t context);
  /// Writes that a flood of lines has eased, and how many it left out.
  static void TellEased(LogCategory& category, size_t left);
  /// Asks the log's flood bound whether the line is written, and writes what it says of a flood.
  static bool Admit(LogManager& manager, LogCategory& category, LogLevel level);

  std::unique_ptr<LogRecord> record_;
};

bool IsLoggingOn();

/// A record of the category "System", open only while logging is on:
///
///     Log(LogLevel::kInfo, "SIP", callId) << "Call from " << PeerText(name);
///
/// Where the text is costly to make, ask first: `if (LogStream log = Log(...)) { ... }`.
LogStream Log(LogLevel level, std::string_view source, uint32_t context = 0);

/// A record of the category "System" that says a flood began or eased, open only while logging is
/// on. Its flood already bounds such lines, so the log's own bound on floods of lines never leaves
/// one out: a line that a flood has eased is not lost in a flood of other lines.
LogStream LogFloodNotice(LogLevel level, std::string_view source, uint32_t context = 0);

}  // namespace velafon
