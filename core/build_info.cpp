/*
 * Turns the compiler's date and time text into a build date, a build number and the lines that
 * show them. ParseCompileTime does the reading for both GetBuildDate, which needs the moment, and
 * BuildDay, which needs only the calendar day. The build number and the years rest on BuildDay,
 * which falls back to the base date if the text cannot be read.
 */
#include "core/build_info.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <locale>
#include <sstream>
#include <string_view>
#include <utility>

#include "core/format.h"

namespace velafon {
namespace {

namespace chrono = std::chrono;

constexpr int kTmBaseYear = 1900;
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed by the weekday's C encoding, where Sunday is 0. Monday has no letter, and Sunday has the
// last one because it closes the week.
constexpr std::array<std::string_view, 7> kLettersFromSunday = {"f", "", "a", "b", "c", "d", "e"};

std::optional<std::tm> ParseCompileTime(const CompileTime& compileTime) {
  std::istringstream text(compileTime.date + ' ' + compileTime.time);
  // The classic locale keeps the user's number format from changing how the digits are read.
  text.imbue(std::locale::classic());
  std::tm time{};
  std::string monthName;
  char colon = 0;
  text >> monthName >> time.tm_mday >> time.tm_year >> time.tm_hour >> colon >> time.tm_min >>
      colon >> time.tm_sec;
  const auto* month = std::ranges::find(kMonths, monthName);
  if (!text || month == kMonths.end()) {
    return std::nullopt;
  }
  time.tm_mon = static_cast<int>(month - kMonths.begin());
  time.tm_year -= kTmBaseYear;
  // A negative value makes mktime work out for itself whether summer time applies.
  time.tm_isdst = -1;
  return time;
}

}  // namespace

chrono::seconds TimeDifference(DateTime a, DateTime b) {
  // The cast cuts fractions of a second towards zero; the result is negative if a is earlier than
  // b.
  return chrono::duration_cast<chrono::seconds>(a - b);
}

BuildInfo::BuildInfo(std::string companyText, std::string productText, std::string versionText,
                     chrono::year_month_day firstDate, chrono::year_month_day baseDate,
                     CompileTime compileTime)
    : productText_(std::move(productText)),
      companyText_(std::move(companyText)),
      versionText_(std::move(versionText)),
      firstDate_(firstDate),
      baseDate_(baseDate),
      compileTime_(std::move(compileTime)) {}

bool BuildInfo::IsDebugBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

std::optional<DateTime> BuildInfo::GetBuildDate() const {
  std::optional<std::tm> time = ParseCompileTime(compileTime_);
  if (!time) {
    return std::nullopt;
  }
  // mktime reads the fields as local time and may adjust them, hence the pointer to a local copy.
  return chrono::system_clock::from_time_t(std::mktime(&*time));
}

std::string BuildInfo::GetBuildNumberText() const {
  // Calendar days, since the hour that summer time takes would move a Sunday into the week before.
  const chrono::sys_days day = BuildDay();
  const chrono::weekday weekday(day);
  // Weeks run from Monday, which needs a base date that is a Monday, as 3 January 2000 is. That
  // day gives (0 + 1) / 7 = 0, plus 1, so "1.00.001". Sunday 9 January gives (6 + 1) / 7 = 1 with
  // nothing added, so "1.00.001f", and the Monday after it gives 8 / 7 = 1, plus 1, so "1.00.002".
  const auto weeks = ((day - chrono::sys_days(baseDate_)).count() + 1) / 7;
  return Format("%s.%.3d%s", versionText_, weekday == chrono::Sunday ? weeks : weeks + 1,
                kLettersFromSunday[weekday.c_encoding()]);
}

std::string BuildInfo::GetYearsText() const {
  const int first = static_cast<int>(firstDate_.year());
  const int build = static_cast<int>(BuildDay().year());
  // A first year of 1999 and a build in 2000 give "1999-2000"; equal years are shown once.
  return first == build ? Format("%d", build) : Format("%d-%d", first, build);
}

std::string BuildInfo::GetFullText() const {
  return Format("%s, %s, %s %s", companyText_, GetYearsText(), IsDebugBuild() ? "debug" : "release",
                GetBuildDateText());
}

std::string BuildInfo::GetBuildText() const {
  return Format("Build: %s", GetBuildNumberText());
}

std::string BuildInfo::GetBuildLine() const {
  return Format("Build %s, %s%s", GetBuildNumberText(), GetBuildDateText(),
                IsDebugBuild() ? " (Debug)" : "");
}

chrono::year_month_day BuildInfo::BuildDay() const {
  const std::optional<std::tm> time = ParseCompileTime(compileTime_);
  // Undoes the offsets of std::tm, whose years count from 1900 and whose months count from 0.
  return time ? chrono::year(time->tm_year + kTmBaseYear) / (time->tm_mon + 1) / time->tm_mday
              : baseDate_;
}

const BuildInfo& GetBuildInfo() {
  static const BuildInfo kInfo("Brimvale Labs", "Velafon for Win32", "1.00",
                               chrono::June / 1 / 1999, chrono::January / 3 / 2000);
  return kInfo;
}

}  // namespace velafon
