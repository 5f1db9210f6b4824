#include "app/lists/item_list_view.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QHeaderView>

#include "app/desktop/controls.h"
#include "app/desktop/qt_text.h"

namespace velafon {
namespace {

constexpr int kTextMargins = 16;
constexpr int kWidestFittedColumn = 240;

ItemData GetRowData(const QTreeWidgetItem* row) {
  return row ? row->data(0, Qt::UserRole).value<ItemData>() : 0;
}

}  // namespace

CItemListView::CItemListView() {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(ExtendedSelection);
  header()->setSectionsMovable(false);
  connect(this, &QTreeWidget::itemSelectionChanged, this,
          [this] { Notify(ListViewEvent::kSelectionChanged); });
  // Queued, because the listener may open a dialog and refill the view.
  connect(
      this, &QTreeWidget::doubleClicked, this,
      [this] { Notify(ListViewEvent::kItemActivated, GetFirstSelectedItem()); },
      Qt::QueuedConnection);
}

CItemListView::~CItemListView() {
  Notify(ListViewEvent::kDestroying);
  disconnect(this, nullptr, this, nullptr);
  if (list_) {
    list_->RemoveListener(this);
  }
}

void CItemListView::Bind(CItemList* list, bool subscribe) {
  if (list_) {
    list_->RemoveListener(this);
  }
  list_ = list;
  if (list_ && subscribe) {
    list_->AddListener(this);
  }
  Refill();
}

void CItemListView::SetColumns(std::span<const ListColumn> columns) {
  columns_ = columns;
  QStringList titles;
  for (const ListColumn& column : columns_) {
    titles.append(ToQt(column.title));
  }
  setColumnCount(static_cast<int>(titles.size()));
  setHeaderLabels(titles);
  const std::vector<int> widths = LayOutColumns(columns_, width());
  for (int column = 0; column < columnCount(); ++column) {
    setColumnWidth(column, widths[column]);
    FitColumn(column, titles[column]);
  }
  Refill();
}

void CItemListView::Refill() {
  const std::vector<ItemData> selection = GetSelectedData();
  const ItemData current = GetRowData(currentItem());
  DeleteAllRows();
  if (list_) {
    QList<QTreeWidgetItem*> rows;
    for (const CListItem* item : list_->GetItems()) {
      rows.append(MakeRow(*item));
    }
    addTopLevelItems(rows);
  }
  if (QTreeWidgetItem* row = FindRow(current)) {
    setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
  }
  SetSelection(selection);
}

void CItemListView::UpdateItem(ItemData itemData) {
  const CListItem* item = FindItem(itemData);
  if (QTreeWidgetItem* row = FindRow(itemData); row && item) {
    WriteTexts(*row, *item);
  }
}

std::vector<ItemData> CItemListView::GetSelectedData() const {
  std::vector<ItemData> selection;
  for (int index = 0; index < topLevelItemCount(); ++index) {
    if (topLevelItem(index)->isSelected()) {
      selection.push_back(GetRowData(topLevelItem(index)));
    }
  }
  return selection;
}

std::vector<ItemData> CItemListView::GetAllData() const {
  std::vector<ItemData> all(topLevelItemCount());
  for (int index = 0; index < topLevelItemCount(); ++index) {
    all[index] = GetRowData(topLevelItem(index));
  }
  return all;
}

CListItem* CItemListView::GetFirstSelectedItem() const {
  const std::vector<ItemData> selection = GetSelectedData();
  return selection.empty() ? nullptr : FindItem(selection.front());
}

void CItemListView::SelectByData(ItemData itemData) {
  SetSelection({&itemData, 1});
  if (QTreeWidgetItem* row = FindRow(itemData)) {
    setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    scrollToItem(row);
  }
}

void CItemListView::SetSelection(CItemList::Selection selection) {
  QItemSelection rows;
  for (const ItemData itemData : selection) {
    if (const QTreeWidgetItem* row = FindRow(itemData)) {
      rows.select(indexFromItem(row), indexFromItem(row));
    }
  }
  selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CItemListView::OnItemListEvent(const ItemListEvent& event, CItemList& /*list*/) {
  switch (event.type) {
    case ItemListEvent::kItemAdded:
      addTopLevelItem(MakeRow(*event.item));
      break;
    case ItemListEvent::kItemRemoved:
      DeleteRow(event.data);
      break;
    case ItemListEvent::kEmptied:
      DeleteAllRows();
      break;
    case ItemListEvent::kDestroying:
      list_ = nullptr;
      break;
  }
}

void CItemListView::showEvent(QShowEvent* event) {
  QTreeWidget::showEvent(event);
  if (!std::exchange(created_, true)) {
    Notify(ListViewEvent::kCreated);
  }
}

void CItemListView::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  // The event also comes when a scroll bar appears, as it may while a column is being dragged.
  if (std::exchange(laidOutWidth_, width()) == width()) {
    return;
  }
  const std::vector<int> widths = LayOutColumns(columns_, width());
  for (size_t column = 0; column < columns_.size(); ++column) {
    if (columns_[column].mode != ListColumn::kPixels) {
      setColumnWidth(static_cast<int>(column), widths[column]);
    }
  }
}

QTreeWidgetItem* CItemListView::FindRow(ItemData itemData) const {
  const auto found = rows_.find(itemData);
  return found == rows_.end() ? nullptr : found->second;
}

QTreeWidgetItem* CItemListView::MakeRow(const CListItem& item) {
  auto* row = MakeChild<QTreeWidgetItem>();
  row->setData(0, Qt::UserRole, QVariant::fromValue(item.GetData()));
  WriteTexts(*row, item);
  rows_[item.GetData()] = row;
  return row;
}

void CItemListView::WriteTexts(QTreeWidgetItem& row, const CListItem& item) {
  for (int column = 0; std::cmp_less(column, columns_.size()); ++column) {
    row.setText(column, ToQt(item.GetText(column)));
    FitColumn(column, row.text(column));
  }
}

void CItemListView::DeleteRow(ItemData itemData) {
  if (const auto row = rows_.extract(itemData)) {
    const std::unique_ptr<QTreeWidgetItem> deleted(row.mapped());
  }
}

void CItemListView::DeleteAllRows() {
  // Silently, since the list may be going away with the dialog that listens.
  const QSignalBlocker quiet(this);
  rows_.clear();
  clear();
}

void CItemListView::FitColumn(int column, const QString& text) {
  if (columns_[column].mode == ListColumn::kPixels) {
    const int needed = fontMetrics().horizontalAdvance(text) + kTextMargins;
    setColumnWidth(column, std::max(columnWidth(column), std::min(needed, kWidestFittedColumn)));
  }
}

void CItemListView::Notify(ListViewEvent event, CListItem* item) {
  listeners_.Notify(&IItemListViewListener::OnListViewEvent, event, *this, item);
}

}  // namespace velafon
