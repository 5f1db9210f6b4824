#pragma once

// Working dialogs and lists inside the test's process, as a user would.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/app/support/widgets.h"

namespace velafon::test {

/// Replaces the text of an edit, which must take input.
void Type(const QWidget& window, int id, std::string_view text);
std::string GetText(const QWidget& window, int id);
bool IsChecked(const QWidget& window, int id);
/// Those of the controls that are enabled.
std::vector<int> GetEnabled(const QWidget& window, std::initializer_list<int> ids);

/// Clicks on that tab of a property sheet, and gives the page that is in front afterwards.
QWidget& OpenPage(const QWidget& sheet, std::string_view caption);
std::vector<std::string> GetPageCaptions(const QWidget& sheet);

/// The cells of a row are joined by "|", and a selected row begins with ">".
std::vector<std::string> GetRows(const QWidget& window, int id);
void SelectRows(const QWidget& window, int id, std::initializer_list<int> rows);
void DoubleClickRow(const QWidget& window, int id, int row);

/// Drives a file dialog.
void ChoosePath(QWidget& dialog, std::string_view path);

}  // namespace velafon::test
