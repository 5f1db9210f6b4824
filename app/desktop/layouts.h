#pragma once

// Laying a window out in one expression. The order of writing is also the tab order.

#include <initializer_list>
#include <string_view>
#include <variant>

#include <QLabel>
#include <QLayout>

namespace velafon {

/// Takes the room that is left over.
struct Stretch {};

/// A text becomes a label.
using LayoutCell = std::variant<QWidget*, QLayout*, std::string_view, Stretch>;

/// Side by side, and one below the other. Lists take the room that is left over.
QLayout* MakeRow(std::initializer_list<LayoutCell> cells);
QLayout* MakeColumn(std::initializer_list<LayoutCell> cells);

struct FieldRow {
  /// A text, or the check box or radio button that the field belongs to.
  LayoutCell label;
  LayoutCell field;
  /// For a text below the check box or radio button that it belongs to.
  bool indented = false;
  bool visible = true;
};

/// Labels and fields in two aligned columns. A label's mnemonic leads to its field.
QLayout* MakeFields(std::initializer_list<FieldRow> rows);

/// A label whose mnemonic leads to `buddy`.
QLabel* MakeLabelFor(std::string_view text, QWidget* buddy);

/// A titled frame.
QWidget* MakeGroup(std::string_view title, QLayout* contents);

/// Lines up what depends on a check box with that box's text.
QLayout* Indented(LayoutCell contents);

/// Keeps a control out of sight until it is shown by name.
QWidget* Hidden(QWidget* control);

}  // namespace velafon
