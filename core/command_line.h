#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velafon {

/// A command line taken apart: free arguments, then switches ("/name" or "-name"), each with the
/// words that follow it as its values. A word with a second "/", such as "/tmp/x.log", is a path
/// and not a switch.
class CommandLine {
 public:
  struct Switch {
    std::string name;  ///< As typed, without the "/" or "-".
    std::vector<std::string> values;
  };

  CommandLine() = default;
  CommandLine(int count, const char* const* vector) { ParseArgv(count, vector); }

  void Clear();

  /// The first word is the program's name and is skipped.
  void Parse(std::span<const std::string> words);
  void ParseArgv(int count, const char* const* vector);

  bool IsParsed() const { return parsed_; }
  const std::vector<std::string>& GetFreeArguments() const { return freeArguments_; }

  /// The first switch of that name, or null.
  const Switch* FindSwitch(std::string_view name, bool ignoreCase) const;

  /// The name of the first switch that is none of `validNames`, whatever its case.
  std::optional<std::string> FindUnknownSwitch(std::span<const std::string_view> validNames) const;

 private:
  bool parsed_ = false;
  std::vector<std::string> freeArguments_;
  std::vector<Switch> switches_;
};

}  // namespace velafon
