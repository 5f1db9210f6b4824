/*
 * Converts between a SIP-date text of fixed layout and seconds since 1970. Parse cuts the fields
 * out by position, turns them into numbers with -1 for an unreadable one, and lets timegm compute
 * the time; Encode goes the other way through gmtime_r. Both directions share the name tables,
 * which count from 1 when reading and from 0 when writing.
 */
#include "sip/message/date.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <span>

#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

// Sunday must stay first, since gmtime_r gives 0 for it in tm_wday and Encode uses that as the
// index.
constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The fields have fixed places; what stands between them is not examined.
constexpr std::string_view kLayout = "www, dd bbb yyyy hh:mm:ss zzz";

constexpr int kUnknown = -1;
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2038;
constexpr int kLastDay = 31;
constexpr int kTmBaseYear = 1900;

// The placeholder's place in kLayout is the field's place in the text: "yyyy" is found at 12, so
// characters 12 to 15 are the year. The text must be at least as long as kLayout, which Parse
// checks first.
std::string_view Field(std::string_view text, std::string_view placeholder) {
  return text.substr(kLayout.find(placeholder), placeholder.size());
}

int NumberField(std::string_view text, std::string_view placeholder) {
  const auto number = ParseNumber<uint16_t>(Field(text, placeholder));
  return number ? *number : kUnknown;
}

int NumberOfName(std::span<const std::string_view> names, std::string_view name) {
  const auto found = std::ranges::find(names, name);
  return found == names.end() ? kUnknown : static_cast<int>(found - names.begin()) + 1;
}

// A negative index turns into a huge size_t, so one comparison covers both ends.
std::string_view NameAt(std::span<const std::string_view> names, int index) {
  return static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : "";
}

}  // namespace

int CSIPDate::Parse(std::string_view text) {
  text_ = text;
  if (text.size() < kLayout.size()) {
    return ParseFailure("SIPDate too short:", text);
  }
  const int year = NumberField(text, "yyyy");
  const int month = MonthFromName(Field(text, "bbb"));
  std::tm fields{};
  fields.tm_mday = NumberField(text, "dd");
  fields.tm_hour = NumberField(text, "hh");
  fields.tm_min = NumberField(text, "mm");
  fields.tm_sec = NumberField(text, "ss");
  const std::string_view zone = Field(text, "zzz");
  // Readable fields are never negative, so the minimum is -1 exactly when one of them failed. The
  // weekday must be a known name but is not compared with the date.
  if ((zone != "GMT" && zone != "UTC") ||
      std::min({WeekdayFromName(Field(text, "www")), year, month, fields.tm_mday, fields.tm_hour,
                fields.tm_min, fields.tm_sec}) == kUnknown) {
    return ParseFailure("SIPDate unrecognized:", text);
  }
  // The day is checked before timegm, which would turn 32 January into 1 February and hide the bad
  // day.
  const bool inRange = year >= kFirstYear && fields.tm_mday >= 1 && fields.tm_mday <= kLastDay;
  fields.tm_year = year - kTmBaseYear;
  fields.tm_mon = month - 1;
  // This carries a 31 February or a 25th hour over, so the last year is checked after it.
  const std::time_t time = timegm(&fields);
  if (!inRange || fields.tm_year + kTmBaseYear > kLastYear) {
    return ParseFailure("SIPDate: out of range:", text);
  }
  time_ = time;
  return kParseOk;
}

std::string CSIPDate::Encode() const {
  const std::time_t time = time_;
  std::tm fields{};
  gmtime_r(&time, &fields);
  return Format("%s, %02d %s %04d %02d:%02d:%02d GMT", GetWeekdayName(fields.tm_wday),
                fields.tm_mday, GetMonthName(fields.tm_mon), fields.tm_year + kTmBaseYear,
                fields.tm_hour, fields.tm_min, fields.tm_sec);
}

std::string CSIPDate::FormatNow() {
  CSIPDate now;
  now.time_ = std::time(nullptr);
  return now.Encode();
}

int CSIPDate::MonthFromName(std::string_view name) {
  return NumberOfName(kMonths, name);
}

int CSIPDate::WeekdayFromName(std::string_view name) {
  return NumberOfName(kWeekdays, name);
}

std::string_view CSIPDate::GetMonthName(int index) {
  return NameAt(kMonths, index);
}

std::string_view CSIPDate::GetWeekdayName(int index) {
  return NameAt(kWeekdays, index);
}

}  // namespace velafon
