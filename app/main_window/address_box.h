#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QComboBox>

namespace velafon {

/// The "Call to" box with the history of what was dialled. Entries that differ only in case count
/// as one.
class AddressBox final : public QComboBox {
 public:
  explicit AddressBox(QWidget* parent);

  std::string GetText() const;
  void SetText(std::string_view text);
  /// Removes the selection, and then the last character.
  void Backspace();

  std::vector<std::string> GetHistory() const;
  /// A new entry goes to its place in the alphabet. Gives the entry's position.
  int AddEntry(std::string_view text);
  void SelectEntry(std::string_view text) { Select(AddEntry(text)); }
  void MoveToTop(std::string_view text);
  void Select(int position);

 private:
  int FindEntry(const QString& text) const { return findText(text, Qt::MatchFixedString); }
};

}  // namespace velafon
