#include "app/lists/item_list_view.h"

#include <algorithm>
#include <string>
#include <utility>

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include "app/desktop/qt_text.h"

namespace velafon {
namespace {

constexpr int kTextMargins = 16;
constexpr int kWidestFittedColumn = 240;
// Each time that new rows are shown the view lays out all its rows again and paints those in sight.
// That costs little for a short list, whose rows show at once while they can be seen; the new rows
// of a long list that comes a few items at a time, and those that come below a full view, are
// shown at most this often.
constexpr int kShortList = 1000;
constexpr uint32_t kShowNewRowsEveryMs = 100;
constexpr size_t kMeasuredTextsKept = 256;
// Measuring a new text takes some microseconds, so a batch of many thousand rows, as a directory
// that answers fast brings in the time between two batches, is measured this many rows a turn, and
// the loop serves the window between slices.
constexpr int kRowsFittedPerTurn = 1000;

}  // namespace

CItemListView::CItemListView() {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setItemsExpandable(false);
  setSelectionMode(ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(NoEditTriggers);
  setModel(&rows_);
  header()->setSectionsMovable(false);
  // A column that the user widens or narrows takes from or gives to those that share the rest.
  connect(header(), &QHeaderView::sectionResized, this, [this](int column) {
    if (std::cmp_less(column, columns_.size()) && columns_[column].mode != ListColumn::kShare) {
      FillShares();
    }
  });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!quiet_) {
      Notify(ListViewEvent::kSelectionChanged);
    }
  });
  // Queued, because the listener may open a dialog and refill the view.
  connect(
      this, &QTreeView::doubleClicked, this,
      [this] { Notify(ListViewEvent::kItemActivated, GetFirstSelectedItem()); },
      Qt::QueuedConnection);
}

CItemListView::~CItemListView() {
  CancelShowing();
  Notify(ListViewEvent::kDestroying);
  disconnect(selectionModel(), nullptr, this, nullptr);
  disconnect(this, nullptr, this, nullptr);
  if (list_) {
    list_->RemoveListener(this);
  }
  // The rows go before the view, which would otherwise still look at them as it goes.
  setModel(nullptr);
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
  rows_.SetTitles(titles);
  needed_.assign(columns_.size(), 0);
  measured_.assign(columns_.size(), {});
  const std::vector<int> widths = LayOutColumns(columns_, width());
  for (int column = 0; std::cmp_less(column, columns_.size()); ++column) {
    setColumnWidth(column, widths[column]);
    Widen(column, NeededWidth(fontMetrics(), titles[column]));
  }
  FillShares();
  Refill();
}

void CItemListView::Refill() {
  const std::vector<ItemData> selection = GetSelectedData();
  const QModelIndex current = currentIndex();
  const ItemData currentData = current.isValid() ? rows_.GetRowData(current.row()) : 0;
  const bool hadCurrent = current.isValid();
  CancelShowing();
  quiet_ = true;
  rows_.SetList(list_);
  quiet_ = false;
  FitColumns(0, rows_.rowCount());
  fittedRows_ = rows_.rowCount();
  if (hadCurrent) {
    if (const std::vector<int> row = rows_.FindRows({&currentData, 1}); !row.empty()) {
      selectionModel()->setCurrentIndex(rows_.index(row.front(), 0), QItemSelectionModel::NoUpdate);
    }
  }
  SetSelection(selection);
}

void CItemListView::UpdateItem(ItemData itemData) {
  for (const int row : rows_.FindRows({&itemData, 1})) {
    FitColumns(row, row + 1);
    rows_.RowChanged(row);
  }
}

std::vector<int> CItemListView::GetSelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) {
    rows.push_back(index.row());
  }
  std::ranges::sort(rows);
  return rows;
}

std::vector<ItemData> CItemListView::GetSelectedData() const {
  std::vector<ItemData> selection;
  for (const int row : GetSelectedRows()) {
    selection.push_back(rows_.GetRowData(row));
  }
  return selection;
}

std::vector<ItemData> CItemListView::GetAllData() const {
  std::vector<ItemData> all(rows_.rowCount());
  for (int row = 0; std::cmp_less(row, all.size()); ++row) {
    all[row] = rows_.GetRowData(row);
  }
  return all;
}

CListItem* CItemListView::GetFirstSelectedItem() const {
  const std::vector<int> rows = GetSelectedRows();
  return rows.empty() ? nullptr : rows_.GetRowItem(rows.front());
}

void CItemListView::SelectByData(ItemData itemData) {
  SetSelection({&itemData, 1});
  if (const std::vector<int> row = rows_.FindRows({&itemData, 1}); !row.empty()) {
    const QModelIndex index = rows_.index(row.front(), 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
  }
}

void CItemListView::SetSelection(CItemList::Selection selection) {
  std::vector<int> rows = selection.empty() ? std::vector<int>() : rows_.FindRows(selection);
  std::ranges::sort(rows);
  SelectRowsOnly(rows);
}

// A run of neighbouring rows is one range, so that selecting them all costs little.
void CItemListView::SelectRowsOnly(const std::vector<int>& rows) {
  QItemSelection ranges;
  for (size_t first = 0; first < rows.size();) {
    size_t last = first;
    while (last + 1 < rows.size() && rows[last + 1] <= rows[last] + 1) {
      ++last;
    }
    ranges.select(rows_.index(rows[first], 0), rows_.index(rows[last], 0));
    first = last + 1;
  }
  selectionModel()->select(ranges, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CItemListView::OnItemListEvent(const ItemListEvent& event, CItemList& /*list*/) {
  switch (event.type) {
    case ItemListEvent::kItemAdded:
      OnItemAdded();
      break;
    case ItemListEvent::kItemRemoved:
      if (const std::optional<int> row = rows_.Remove(event.data, event.index);
          row && *row < fittedRows_) {
        --fittedRows_;
      }
      break;
    case ItemListEvent::kEmptied:
      DeleteAllRows();
      break;
    case ItemListEvent::kDestroying:
      list_ = nullptr;
      CancelShowing();
      rows_.SetList(nullptr);
      fittedRows_ = 0;
      break;
  }
}

void CItemListView::OnItemAdded() {
  if (showing_ != MessageLoop::kNoTimer) {
    return;
  }
  if (rows_.rowCount() < kShortList && !RowsFillTheView()) {
    ShowNewRows();
    return;
  }
  const uint32_t now = GetTickCount();
  if (!shownAt_ || now - *shownAt_ >= kShowNewRowsEveryMs) {
    shownAt_ = now;
    ShowNewRows();
    return;
  }
  showing_ = MessageLoop::Current().SetTimer(kShowNewRowsEveryMs - (now - *shownAt_), [this] {
    showing_ = MessageLoop::kNoTimer;
    shownAt_ = GetTickCount();
    ShowNewRows();
  });
}

// Rows come at the list's end, so once the rows shown reach past the view's bottom a new row is out
// of sight until the user scrolls to it, and showing it at once would only paint the same rows
// again. The scroll bar's range is that of the rows laid out by the last turn.
bool CItemListView::RowsFillTheView() const {
  return verticalScrollBar()->maximum() > 0;
}

void CItemListView::ShowNewRows() {
  rows_.Append();
  if (fitting_ == MessageLoop::kNoTimer) {
    FitShownRows();
  }
}

void CItemListView::FitShownRows() {
  const int end = std::min(rows_.rowCount(), fittedRows_ + kRowsFittedPerTurn);
  FitColumns(fittedRows_, end);
  fittedRows_ = end;
  if (fittedRows_ < rows_.rowCount()) {
    fitting_ = MessageLoop::Current().SetTimer(0, [this] {
      fitting_ = MessageLoop::kNoTimer;
      FitShownRows();
    });
  }
}

void CItemListView::CancelShowing() {
  if (showing_ != MessageLoop::kNoTimer) {
    MessageLoop::Current().KillTimer(std::exchange(showing_, MessageLoop::kNoTimer));
  }
  if (fitting_ != MessageLoop::kNoTimer) {
    MessageLoop::Current().KillTimer(std::exchange(fitting_, MessageLoop::kNoTimer));
  }
}

void CItemListView::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  if (!std::exchange(created_, true)) {
    Notify(ListViewEvent::kCreated);
  }
}

void CItemListView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  // The event also comes when a scroll bar appears, as it may while a column is being dragged.
  if (std::exchange(laidOutWidth_, width()) == width()) {
    return;
  }
  const std::vector<int> widths = LayOutColumns(columns_, width());
  for (size_t column = 0; column < columns_.size(); ++column) {
    if (columns_[column].mode == ListColumn::kPercent) {
      setColumnWidth(static_cast<int>(column), std::max(widths[column], needed_[column]));
    }
  }
  FillShares();
}

bool CItemListView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Resize) {
    FillShares();
  }
  return QTreeView::viewportEvent(event);
}

void CItemListView::DeleteAllRows() {
  // Silently, since the list may be going away with the dialog that listens.
  CancelShowing();
  quiet_ = true;
  rows_.Clear();
  quiet_ = false;
  fittedRows_ = 0;
}

// Measuring a text is most of the cost of a new row, so the widest of the rows' texts is found
// first and each column is widened once.
void CItemListView::FitColumns(int firstRow, int endRow) {
  if (font() != measuredWith_) {
    for (std::unordered_map<std::string, int>& measured : measured_) {
      measured.clear();
    }
    measuredWith_ = font();
  }
  const QFontMetrics metrics = fontMetrics();
  for (int column = 0; std::cmp_less(column, columns_.size()); ++column) {
    int needed = needed_[column];
    // Once a column's texts need as much as fitting gives, the others need not be measured. A
    // column that is wider already is measured all the same, since it may be narrowed.
    for (int row = firstRow; row < endRow && needed < kWidestFittedColumn; ++row) {
      if (const CListItem* item = rows_.GetRowItem(row)) {
        needed = std::max(needed, MeasureText(column, metrics, item->GetText(column)));
      }
    }
    Widen(column, needed);
  }
  FillShares();
}

int CItemListView::NeededWidth(const QFontMetrics& metrics, const QString& text) {
  return std::min(metrics.horizontalAdvance(text) + kTextMargins, kWidestFittedColumn);
}

// Many people share a location or a comment: each text of a column is measured once, among the
// last few hundred that were.
int CItemListView::MeasureText(int column, const QFontMetrics& metrics, const std::string& text) {
  if (text.empty()) {
    return kTextMargins;
  }
  std::unordered_map<std::string, int>& measured = measured_[column];
  if (const auto found = measured.find(text); found != measured.end()) {
    return found->second;
  }
  if (measured.size() >= kMeasuredTextsKept) {
    measured.clear();
  }
  return measured.emplace(text, NeededWidth(metrics, ToQt(text))).first->second;
}

void CItemListView::Widen(int column, int needed) {
  needed_[column] = std::max(needed_[column], needed);
  if (columns_[column].mode != ListColumn::kShare) {
    setColumnWidth(column, std::max(columnWidth(column), needed));
  }
}

// The columns that share the rest end at the list's edge, where no scroll bar is needed to see
// them, but are never narrower than their texts need. The edge moves when a scroll bar comes
// down the side.
void CItemListView::FillShares() {
  std::vector<int> widths;
  for (int column = 0; std::cmp_less(column, columns_.size()); ++column) {
    widths.push_back(columnWidth(column));
  }
  const std::vector<int> shared = ShareTheRest(columns_, viewport()->width(), std::move(widths));
  for (int column = 0; std::cmp_less(column, columns_.size()); ++column) {
    if (columns_[column].mode == ListColumn::kShare) {
      setColumnWidth(column, std::max(shared[column], needed_[column]));
    }
  }
}

void CItemListView::Notify(ListViewEvent event, CListItem* item) {
  listeners_.Notify(&IItemListViewListener::OnListViewEvent, event, *this, item);
}

}  // namespace velafon
