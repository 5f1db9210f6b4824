#pragma once

// Coloured words for the log: red for failures, green for names and addresses, blue for protocols.
// The text itself is treated as PeerText.

#include <string>
#include <string_view>

#include "core/log_markup.h"

namespace velafon {

inline std::string InColor(LogColor color, std::string_view text) {
  return color.ToMarkup().append(PeerText(text).ToString()).append(ColorStandard);
}

inline std::string Red(std::string_view text) {
  return InColor({.red = 0xFF}, text);
}

inline std::string Green(std::string_view text) {
  return InColor({.green = 0x80}, text);
}

inline std::string Blue(std::string_view text) {
  return InColor({.blue = 0xFF}, text);
}

}  // namespace velafon
