#pragma once

// Log text may carry markup: the character 3, then items such as "b1" or "cFF0000" in braces.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velafon {

inline constexpr std::string_view BoldOn = "\x03{b1}";
inline constexpr std::string_view BoldOff = "\x03{b0}";
inline constexpr std::string_view ItalicOn = "\x03{i1}";
inline constexpr std::string_view ItalicOff = "\x03{i0}";
inline constexpr std::string_view UnderlineOn = "\x03{u1}";
inline constexpr std::string_view UnderlineOff = "\x03{u0}";
inline constexpr std::string_view StrikeOn = "\x03{s1}";
inline constexpr std::string_view StrikeOff = "\x03{s0}";
inline constexpr std::string_view ColorStandard = "\x03{cS}";
inline constexpr std::string_view NewLine = "\n";

struct LogColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  std::string ToMarkup() const;
};

struct LogTextStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  /// None is the standard colour.
  std::optional<LogColor> color;

  std::string ToMarkup() const;
};

/// Drops every markup group, and all that follows one that is not closed.
std::string StripLogMarkup(std::string_view text);

/// Text that a peer or a file chose. Control characters and ill-formed octets are written as
/// "\x0a", so that it can neither start a log line nor open a markup group.
struct PeerText {
  explicit PeerText(std::string_view untrusted) : text(untrusted) {}

  std::string ToString() const;

  std::string_view text;
};

/// The same for a whole message: its line ends are kept, and the lines after them indented.
struct PeerLines {
  explicit PeerLines(std::string_view untrusted) : text(untrusted) {}

  std::string ToString() const;

  std::string_view text;
};

}  // namespace velafon
