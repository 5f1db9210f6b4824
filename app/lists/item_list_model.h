#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "app/lists/item_list.h"

namespace velafon {

/// The rows of a list view: a row for each item of a CItemList, whose texts are read from the item
/// when they are drawn, so that a row holds no more than its item's data. It shows the list as it
/// was at the last Reset and the Appends since; the items that the list then had are its rows.
class CItemListModel : public QAbstractTableModel {
 public:
  void SetList(const CItemList* list);
  void SetTitles(QStringList titles);

  /// Shows the list as it is now.
  void Reset();
  /// Shows no rows, until the next Reset or Append.
  void Clear();
  /// Shows the items that were added to the list's end since the rows were last made.
  void Append();
  /// Takes away the row of an item that the list no longer has; `index` is where it was in the
  /// list. The other rows keep their selection and the view its place. Gives the row taken away.
  std::optional<int> Remove(ItemData data, size_t index);

  /// Has the row drawn again.
  void RowChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1)); }

  /// Of the row's item.
  ItemData GetRowData(int row) const { return rowData_[row]; }
  /// Null if the item is gone from its place in the list and the rows are not yet made anew.
  CListItem* GetRowItem(int row) const;
  /// The rows that show these items, where there are any; the first of an item's rows.
  std::vector<int> FindRows(std::span<const ItemData> data) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void TakeNewItems();

  const CItemList* list_ = nullptr;
  QStringList titles_;
  /// The rows' items, by their data, so that the rows follow the items that they were made for
  /// while the list changes under them.
  std::vector<ItemData> rowData_;
};

}  // namespace velafon
