#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sip/message/element.h"

namespace velafon {

/// A SIP-date (RFC 3261, 20.17), such as "Sat, 13 Nov 2010 23:29:00 GMT".
class CSIPDate : public CSIPElement {
 public:
  /// Reads the date at the front of `text`, but removes nothing. A failure keeps the time.
  int Parse(std::string_view text);
  std::string Encode() const override;

  /// The text that was last parsed.
  const std::string& GetText() const { return text_; }
  /// Seconds since the start of 1970, UTC.
  int64_t GetTime() const { return time_; }

  static std::string FormatNow();

  /// These count from 1, and give -1 for an unknown name.
  static int MonthFromName(std::string_view name);
  static int WeekdayFromName(std::string_view name);
  /// These count from 0, and give an empty text outside the range.
  static std::string_view GetMonthName(int index);
  static std::string_view GetWeekdayName(int index);

 private:
  std::string text_;
  int64_t time_ = 0;
};

}  // namespace velafon
