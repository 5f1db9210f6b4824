#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QRect>

namespace velafon::test {

/// Something that can be seen in a window of the program.
struct ScreenElement {
  /// The title, and the X server's number, of its window.
  std::string window;
  uint32_t windowId = 0;
  bool isWindow = false;
  /// A Qt class, or "Row", "Tab" or "MenuItem".
  std::string kind;
  /// A row has that of its list.
  int id = 0;
  /// Without the "&" of a mnemonic. A row's cells are joined by "|"; a cell with only an image is
  /// "*".
  std::string text;
  /// On the screen.
  QRect rect;
  bool enabled = false;
  /// Also a selected row and the current tab.
  bool checked = false;
  /// For a window, whether it is the active one.
  bool focused = false;
  bool underMouse = false;
};

/// Picks elements by the fields that are given: `{.id = IDC_DIAL}`, `{.text = "Yes"}`.
struct Target {
  int id = 0;
  std::optional<std::string> text;
  /// A piece of the text.
  std::string containing;
  /// Left out, an id means the control and not its rows.
  std::string kind;
  std::string window;
  uint32_t windowId = 0;
  std::optional<bool> enabled;
  std::optional<bool> checked;

  bool Matches(const ScreenElement& element) const;
};

std::ostream& operator<<(std::ostream& stream, const ScreenElement& element);
std::ostream& operator<<(std::ostream& stream, const Target& target);

/// Asks the window probe at that socket. Nothing if the program does not answer.
std::optional<std::vector<ScreenElement>> ReadScreenElements(const std::string& socketPath);

}  // namespace velafon::test
