/*
 * Sorts the words of a command line into free arguments and switches with their values, then
 * answers look-ups by scanning the switches in the order they were given.
 */
#include "core/command_line.h"

#include <algorithm>

#include "platform/text.h"

namespace velafon {
namespace {

// A lone "-" or "/" is an ordinary word. Any longer word that starts with "-" is a switch, so "-5"
// cannot be given as a value.
bool IsSwitch(std::string_view word) {
  return word.size() > 1 &&
         (word[0] == '-' || (word[0] == '/' && word.find('/', 1) == std::string_view::npos));
}

}  // namespace

void CommandLine::Clear() {
  *this = CommandLine();
}

void CommandLine::Parse(std::span<const std::string> words) {
  Clear();
  // An empty span has no first word to skip, and subspan(1) on it would be undefined.
  for (const std::string& word : words.subspan(words.empty() ? 0 : 1)) {
    if (IsSwitch(word)) {
      switches_.push_back({word.substr(1), {}});
    } else {
      (switches_.empty() ? freeArguments_ : switches_.back().values).push_back(word);
    }
  }
  parsed_ = true;
}

void CommandLine::ParseArgv(int count, const char* const* vector) {
  Parse(std::vector<std::string>(vector, vector + count));
}

const CommandLine::Switch* CommandLine::FindSwitch(std::string_view name, bool ignoreCase) const {
  const auto found = std::ranges::find_if(switches_, [&](const Switch& given) {
    return ignoreCase ? EqualsNoCase(given.name, name) : given.name == name;
  });
  // The pointer leads into switches_, so the next Parse or Clear invalidates it.
  return found != switches_.end() ? &*found : nullptr;
}

std::optional<std::string> CommandLine::FindUnknownSwitch(
    std::span<const std::string_view> validNames) const {
  for (const Switch& given : switches_) {
    const auto matches = [&](std::string_view name) { return EqualsNoCase(given.name, name); };
    if (std::ranges::none_of(validNames, matches)) {
      return given.name;
    }
  }
  return std::nullopt;
}

}  // namespace velafon
