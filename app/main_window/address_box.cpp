/*
 * An editable combo box whose drop-down list serves as the history, with texts converted between
 * Qt's strings and the program's own.
 */
#include "app/main_window/address_box.h"

#include <QLineEdit>

#include "app/desktop/qt_text.h"

namespace velafon {
namespace {

/// The height that a skin gives the box includes its drop-down list.
constexpr int kEditHeight = 21;

}  // namespace

AddressBox::AddressBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Qt would otherwise add the typed text to the list by itself on Return.
  setInsertPolicy(NoInsert);
  setCompleter(nullptr);
  setMaximumHeight(kEditHeight);
}

std::string AddressBox::GetText() const {
  return FromQt(currentText());
}

void AddressBox::SetText(std::string_view text) {
  setEditText(ToQt(text));
}

void AddressBox::Backspace() {
  // Inserting nothing deletes the selection, and end() moves the cursor so that the last character
  // goes, not the one before the cursor. With "bc" selected in "abcd", "a" is left.
  lineEdit()->insert({});
  lineEdit()->end(false);
  lineEdit()->backspace();
}

std::vector<std::string> AddressBox::GetHistory() const {
  std::vector<std::string> entries;
  for (int i = 0; i < count(); ++i) {
    entries.push_back(FromQt(itemText(i)));
  }
  return entries;
}

int AddressBox::AddEntry(std::string_view text) {
  const QString entry = ToQt(text);
  int position = FindEntry(entry);
  if (position < 0) {
    position = 0;
    while (position < count() && itemText(position).compare(entry, Qt::CaseInsensitive) < 0) {
      ++position;
    }
    insertItem(position, entry);
  }
  return position;
}

void AddressBox::MoveToTop(std::string_view text) {
  // Removing first keeps the entry single, and gives it the new spelling if only the case differs.
  // For an unknown text the position is -1, which removeItem ignores.
  removeItem(FindEntry(ToQt(text)));
  insertItem(0, ToQt(text));
  Select(0);
}

void AddressBox::Select(int position) {
  setCurrentIndex(position);
  setEditText(itemText(position));
}

}  // namespace velafon
