/*
 * Builds Qt layouts from lists of cells. ToWidget turns texts into labels and passes widgets
 * through; what it gives null for is handled by the caller as a layout or a stretch. Rows and
 * columns share MakeBox, while MakeFields pairs each caption with its field. Widgets get their
 * parent from Qt once the finished layout is set on a window or group.
 */
#include "app/desktop/layouts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>

#include "app/desktop/controls.h"
#include "app/desktop/qt_text.h"

namespace velafon {
namespace {

/// Null for a layout or a stretch.
QWidget* ToWidget(const LayoutCell& cell) {
  if (const auto* text = std::get_if<std::string_view>(&cell)) {
    return MakePlainLabel(nullptr, ToQt(*text));
  }
  QWidget* const* widget = std::get_if<QWidget*>(&cell);
  return widget ? *widget : nullptr;
}

// Looks at the layout's direct items only: nested layouts and spacers have no widget, and plain
// labels take no focus. Null if nothing is found, which leaves the caption without a buddy.
QWidget* FindFirstControl(const QLayout& layout) {
  for (int i = 0; i < layout.count(); ++i) {
    QWidget* widget = layout.itemAt(i)->widget();
    if (widget && widget->focusPolicy() != Qt::NoFocus) {
      return widget;
    }
  }
  return nullptr;
}

/// Where a check box's text begins.
int GetIndent() {
  const QStyle& style = *QApplication::style();
  return style.pixelMetric(QStyle::PM_IndicatorWidth) +
         style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
}

QWidget* MakeCaption(const FieldRow& row, QWidget* field) {
  const auto* text = std::get_if<std::string_view>(&row.label);
  // A check box or radio button is its own caption, so it needs no buddy, and `indented` has no
  // effect on it.
  if (!text) {
    return ToWidget(row.label);
  }
  QLabel* label = MakeLabelFor(*text, field);
  label->setIndent(row.indented ? GetIndent() : 0);
  return label;
}

QLayout* MakeBox(QBoxLayout::Direction direction, std::initializer_list<LayoutCell> cells) {
  auto* box = MakeChild<QBoxLayout>(direction);
  for (const LayoutCell& cell : cells) {
    if (QWidget* widget = ToWidget(cell)) {
      box->addWidget(widget);
    } else if (QLayout* const* layout = std::get_if<QLayout*>(&cell)) {
      box->addLayout(*layout);
    } else {
      // Of no weight, so that it gives way to a list beside it.
      const bool isRow = direction == QBoxLayout::LeftToRight;
      box->addSpacerItem(
          MakeChild<QSpacerItem>(0, 0, isRow ? QSizePolicy::Expanding : QSizePolicy::Minimum,
                                 isRow ? QSizePolicy::Minimum : QSizePolicy::Expanding));
    }
  }
  return box;
}

}  // namespace

QLayout* MakeRow(std::initializer_list<LayoutCell> cells) {
  return MakeBox(QBoxLayout::LeftToRight, cells);
}

QLayout* MakeColumn(std::initializer_list<LayoutCell> cells) {
  return MakeBox(QBoxLayout::TopToBottom, cells);
}

QLayout* MakeFields(std::initializer_list<FieldRow> rows) {
  auto* fields = MakeChild<QFormLayout>();
  for (const FieldRow& row : rows) {
    // Called once for each field, because every call with a text makes a new label.
    QWidget* control = ToWidget(row.field);
    // A field must be a widget, a text or a layout: std::get throws for a Stretch.
    QLayout* controls = control ? nullptr : std::get<QLayout*>(row.field);
    QWidget* caption = MakeCaption(row, control ? control : FindFirstControl(*controls));
    if (control) {
      fields->addRow(caption, control);
    } else {
      fields->addRow(caption, controls);
    }
    if (!row.visible) {
      // Only possible after addRow, since the row is looked up by its caption. It hides caption
      // and field together and closes the gap.
      fields->setRowVisible(caption, false);
    }
  }
  return fields;
}

QLabel* MakeLabelFor(std::string_view text, QWidget* buddy) {
  QLabel* label = MakePlainLabel(nullptr, ToQt(text));
  label->setBuddy(buddy);
  return label;
}

QWidget* MakeGroup(std::string_view title, QLayout* contents) {
  auto* group = MakeChild<QGroupBox>(ToQt(title));
  group->setLayout(contents);
  return group;
}

QLayout* Indented(LayoutCell contents) {
  QLayout* layout = MakeColumn({contents});
  // Only the left margin is set: an indicator 16 pixels wide with a spacing of 6 gives 22.
  layout->setContentsMargins(GetIndent(), 0, 0, 0);
  return layout;
}

QWidget* Hidden(QWidget* control) {
  // Qt remembers an explicit hide(), so showing the parent does not bring the control back.
  control->hide();
  return control;
}

}  // namespace velafon
