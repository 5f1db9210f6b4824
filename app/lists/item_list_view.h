#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <QFontMetrics>
#include <QTreeView>

#include "app/lists/item_list.h"
#include "app/lists/item_list_model.h"
#include "app/lists/list_columns.h"
#include "platform/message_loop.h"

namespace velafon {

class CItemListView;

enum class ListViewEvent { kCreated, kItemActivated, kSelectionChanged, kDestroying };

class IItemListViewListener {
 public:
  virtual ~IItemListViewListener() = default;

  /// `item` is the first selected one for kItemActivated, and otherwise null.
  virtual void OnListViewEvent(ListViewEvent event, CItemListView& view, CListItem* item) = 0;
};

/// Shows a CItemList, a row for each item. Several rows can be selected. A row holds only its
/// item's data, and the cost of a new item does not grow with the list, so that a list of a
/// hundred thousand people can be shown as they come.
class CItemListView : public QTreeView, private IItemListListener {
 public:
  CItemListView();
  ~CItemListView() override;

  /// Without `subscribe` the rows change only with Refill.
  void Bind(CItemList* list, bool subscribe);
  /// The table must outlive the view. A width in pixels is the least: it grows to fit the texts.
  void SetColumns(std::span<const ListColumn> columns);

  /// Makes the rows anew. The items that were selected stay so.
  void Refill();
  void UpdateItem(ItemData itemData);

  /// From top to bottom.
  std::vector<ItemData> GetSelectedData() const;
  std::vector<ItemData> GetAllData() const;
  bool HasSelection() const { return selectionModel()->hasSelection(); }
  CListItem* GetFirstSelectedItem() const;
  template <typename T>
  std::vector<T*> GetSelectedItems() const {
    std::vector<T*> items;
    for (const int row : GetSelectedRows()) {
      if (CListItem* item = rows_.GetRowItem(row)) {
        items.push_back(static_cast<T*>(item));
      }
    }
    return items;
  }

  /// Selects that row alone and brings it into sight.
  void SelectByData(ItemData itemData);
  void SetSelection(CItemList::Selection selection);

  void AddListener(IItemListViewListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(IItemListViewListener* listener) { return listeners_.Remove(listener); }

 private:
  void OnItemListEvent(const ItemListEvent& event, CItemList& list) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

  /// From top to bottom.
  std::vector<int> GetSelectedRows() const;
  void SelectRowsOnly(const std::vector<int>& rows);
  /// Shows the rows that the list has gained, at once or soon.
  void OnItemAdded();
  /// Whether the rows shown already reach past the bottom of the view.
  bool RowsFillTheView() const;
  void ShowNewRows();
  /// Fits the columns to the rows shown since they were last fitted, a slice a turn.
  void FitShownRows();
  /// Stops showing rows and fitting the columns to them later.
  void CancelShowing();
  void DeleteAllRows();
  /// Widens the columns to fit the texts of these rows.
  void FitColumns(int firstRow, int endRow);
  static int NeededWidth(const QFontMetrics& metrics, const QString& text);
  /// The width that the text needs in that column.
  int MeasureText(int column, const QFontMetrics& metrics, const std::string& text);
  void Widen(int column, int needed);
  void FillShares();
  void Notify(ListViewEvent event, CListItem* item = nullptr);

  CItemList* list_ = nullptr;
  std::span<const ListColumn> columns_;
  /// What the texts of each column need so far.
  std::vector<int> needed_;
  /// Texts of each column that were measured, with what they need.
  std::vector<std::unordered_map<std::string, int>> measured_;
  QFont measuredWith_;
  CItemListModel rows_;
  bool quiet_ = false;
  /// When new rows were last shown, and the timer that shows those that came since.
  std::optional<uint32_t> shownAt_;
  MessageLoop::TimerId showing_ = MessageLoop::kNoTimer;
  /// The rows above it have been measured to fit the columns; the timer goes on with the rest.
  int fittedRows_ = 0;
  MessageLoop::TimerId fitting_ = MessageLoop::kNoTimer;
  ListenerList<IItemListViewListener> listeners_;
  bool created_ = false;
  int laidOutWidth_ = 0;
};

}  // namespace velafon
