/*
 * Reads and works controls that a test names by window and id. Text and rows come back as plain
 * strings that can be compared whole, while tabs and list rows are worked with mouse events sent
 * to the spot where they are drawn. Calls act at once on the widgets, so the window must already
 * be open.
 */
#include "tests/app/support/forms.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

namespace velafon::test {
namespace {

// The result is in the viewport's coordinates, so clicks must go to viewport() and not to the list
// itself.
QPoint GetRowCentre(const QTreeView& list, int row) {
  return list.visualRect(list.model()->index(row, 0)).center();
}

}  // namespace

void Type(const QWidget& window, int id, std::string_view text) {
  auto& edit = Control<QLineEdit>(window, id);
  // A failed ASSERT leaves only this function; the calling test runs on.
  ASSERT_TRUE(edit.isVisible() && edit.isEnabled() && !edit.isReadOnly()) << "Control " << id;
  // Inserting over the selection respects the edit's validator and maximum length.
  edit.selectAll();
  edit.insert(ToQt(text));
}

std::string GetText(const QWidget& window, int id) {
  const QWidget& control = Control(window, id);
  // A combo box keeps its text in another property than labels, buttons and edits do.
  return FromQt(
      control.property(control.inherits("QComboBox") ? "currentText" : "text").toString());
}

bool IsChecked(const QWidget& window, int id) {
  return Control<QAbstractButton>(window, id).isChecked();
}

std::vector<int> GetEnabled(const QWidget& window, std::initializer_list<int> ids) {
  std::vector<int> enabled(ids);
  std::erase_if(enabled, [&window](int id) { return !Control(window, id).isEnabled(); });
  return enabled;
}

QWidget& OpenPage(const QWidget& sheet, std::string_view caption) {
  auto* tabs = sheet.findChild<QTabWidget*>();
  for (int index = 0; index < tabs->count(); ++index) {
    // If no tab has this caption, nothing is clicked and the page already in front is returned.
    if (tabs->tabText(index) == ToQt(caption)) {
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                        tabs->tabBar()->tabRect(index).center());
    }
  }
  return *tabs->currentWidget();
}

std::vector<std::string> GetPageCaptions(const QWidget& sheet) {
  const auto* tabs = sheet.findChild<QTabWidget*>();
  std::vector<std::string> captions(tabs->count());
  for (int index = 0; index < tabs->count(); ++index) {
    captions[index] = FromQt(tabs->tabText(index));
  }
  return captions;
}

std::vector<std::string> GetRows(const QWidget& window, int id) {
  const auto& list = Control<QTreeView>(window, id);
  const QAbstractItemModel& model = *list.model();
  std::vector<std::string> rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
      cells.append(model.index(row, column).data().toString());
    }
    // A row counts as selected only when all its columns are. A selected row with cells a and b
    // reads ">a|b".
    const bool selected = list.selectionModel()->isRowSelected(row, {});
    rows.push_back((selected ? ">" : "") + FromQt(cells.join('|')));
  }
  return rows;
}

void SelectRows(const QWidget& window, int id, std::initializer_list<int> rows) {
  auto& list = Control<QTreeView>(window, id);
  list.clearSelection();
  for (const int row : rows) {
    // A click with Ctrl toggles a row and keeps the others, which is why the selection is cleared
    // first. A row listed twice would end up unselected.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      GetRowCentre(list, row));
  }
}

void DoubleClickRow(const QWidget& window, int id, int row) {
  auto& list = Control<QTreeView>(window, id);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, GetRowCentre(list, row));
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, GetRowCentre(list, row));
  // Delivers what the clicks posted to the list, so their effect is there on return.
  QApplication::sendPostedEvents(&list);
}

void ChoosePath(QWidget& dialog, std::string_view path) {
  // This is the object name of the edit in Qt's own file dialog; a native dialog has no such
  // child.
  dialog.findChild<QLineEdit*>("fileNameEdit")->setText(ToQt(path));
  // accept() is protected in QFileDialog but public in QDialog, and being virtual it still runs
  // the file dialog's version.
  static_cast<QDialog&>(dialog).accept();
}

}  // namespace velafon::test
