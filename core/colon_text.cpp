/*
 * Takes colon-separated text apart: the scheme comes back as a view into the caller's text, while
 * the fields of the list are copies that outlive it.
 */
#include "core/colon_text.h"

#include "platform/text.h"

namespace velafon {

std::optional<std::string_view> SplitScheme(std::string_view text) {
  const size_t colon = text.find(':');
  return colon == std::string_view::npos ? std::nullopt : std::optional(text.substr(0, colon));
}

std::vector<std::string> SplitColonList(std::string_view text) {
  if (text.starts_with(':')) {
    return {};
  }
  const std::vector<std::string_view> fields = Split(text, ':');
  return {fields.begin(), fields.end()};
}

}  // namespace velafon
