#include "app/lists/item_list_model.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "app/desktop/qt_text.h"

namespace velafon {

void CItemListModel::SetList(const CItemList* list) {
  list_ = list;
  Reset();
}

void CItemListModel::SetTitles(QStringList titles) {
  beginResetModel();
  titles_ = std::move(titles);
  endResetModel();
}

void CItemListModel::Reset() {
  beginResetModel();
  rowData_.clear();
  TakeNewItems();
  endResetModel();
}

void CItemListModel::Clear() {
  beginResetModel();
  rowData_.clear();
  endResetModel();
}

void CItemListModel::Append() {
  const size_t count = list_ ? list_->GetCount() : 0;
  if (count > rowData_.size()) {
    beginInsertRows({}, static_cast<int>(rowData_.size()), static_cast<int>(count) - 1);
    TakeNewItems();
    endInsertRows();
  }
}

std::optional<int> CItemListModel::Remove(ItemData data, size_t index) {
  // The rows are in the list's order, so the item's row is at its place unless the list was
  // reordered without the rows being made anew.
  if (index >= rowData_.size() || rowData_[index] != data) {
    index = std::ranges::find(rowData_, data) - rowData_.begin();
  }
  if (index >= rowData_.size()) {
    return std::nullopt;
  }
  const int row = static_cast<int>(index);
  beginRemoveRows({}, row, row);
  rowData_.erase(rowData_.begin() + row);
  endRemoveRows();
  return row;
}

void CItemListModel::TakeNewItems() {
  const size_t count = list_ ? list_->GetCount() : 0;
  rowData_.reserve(count);
  for (size_t index = rowData_.size(); index < count; ++index) {
    rowData_.push_back(list_->GetAt(index).GetData());
  }
}

CListItem* CItemListModel::GetRowItem(int row) const {
  const auto index = static_cast<size_t>(row);
  if (!list_ || index >= rowData_.size()) {
    return nullptr;
  }
  if (index < list_->GetCount() && list_->GetAt(index).GetData() == rowData_[index]) {
    return &list_->GetAt(index);
  }
  return list_->FindByData(rowData_[index]);
}

std::vector<int> CItemListModel::FindRows(std::span<const ItemData> data) const {
  std::unordered_map<ItemData, int> rows;
  for (size_t row = 0; row < rowData_.size(); ++row) {
    rows.emplace(rowData_[row], static_cast<int>(row));
  }
  std::vector<int> found;
  for (const ItemData wanted : data) {
    if (const auto row = rows.find(wanted); row != rows.end()) {
      found.push_back(row->second);
    }
  }
  return found;
}

int CItemListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rowData_.size());
}

int CItemListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QVariant CItemListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) {
    return {};
  }
  const CListItem* item = GetRowItem(index.row());
  return item ? ToQt(item->GetText(index.column())) : QString();
}

QVariant CItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < titles_.size()) {
    return titles_[section];
  }
  return {};
}

}  // namespace velafon
