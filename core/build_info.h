#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/compile_time.h"

namespace velafon {

using DateTime = std::chrono::system_clock::time_point;

std::chrono::seconds TimeDifference(DateTime a, DateTime b);

/// Turns the date of a build into the version texts that the user and peers see.
class BuildInfo {
 public:
  /// `firstDate` is when the product first appeared; `baseDate` is the Monday of build week 1.
  BuildInfo(std::string companyText, std::string productText, std::string versionText,
            std::chrono::year_month_day firstDate, std::chrono::year_month_day baseDate,
            CompileTime compileTime = GetCompileTime());

  static bool IsDebugBuild();

  const std::string& GetProductText() const { return productText_; }
  const std::string& GetBuildDateText() const { return compileTime_.date; }

  /// The compile date and time, taken as local time.
  std::optional<DateTime> GetBuildDate() const;

  /// The version, the week's number and a letter for the days after Monday: "1.00.150f".
  std::string GetBuildNumberText() const;
  std::string GetYearsText() const;
  std::string GetFullText() const;
  std::string GetBuildText() const;
  std::string GetBuildLine() const;

 private:
  std::chrono::year_month_day BuildDay() const;

  std::string productText_;
  std::string companyText_;
  std::string versionText_;
  std::chrono::year_month_day firstDate_;
  std::chrono::year_month_day baseDate_;
  CompileTime compileTime_;
};

/// The build record of this program.
const BuildInfo& GetBuildInfo();

}  // namespace velafon
