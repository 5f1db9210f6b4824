#pragma once

#include <span>
#include <unordered_map>
#include <vector>

#include <QTreeWidget>

#include "app/lists/item_list.h"
#include "app/lists/list_columns.h"

namespace velafon {

class CItemListView;

enum class ListViewEvent { kCreated, kItemActivated, kSelectionChanged, kDestroying };

class IItemListViewListener {
 public:
  virtual ~IItemListViewListener() = default;

  /// `item` is the first selected one for kItemActivated, and otherwise null.
  virtual void OnListViewEvent(ListViewEvent event, CItemListView& view, CListItem* item) = 0;
};

/// Shows a CItemList, a row for each item. Several rows can be selected.
class CItemListView : public QTreeWidget, private IItemListListener {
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
    for (const ItemData itemData : GetSelectedData()) {
      if (CListItem* item = FindItem(itemData)) {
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

  CListItem* FindItem(ItemData itemData) const {
    return list_ ? list_->FindByData(itemData) : nullptr;
  }
  QTreeWidgetItem* FindRow(ItemData itemData) const;
  QTreeWidgetItem* MakeRow(const CListItem& item);
  void WriteTexts(QTreeWidgetItem& row, const CListItem& item);
  void DeleteRow(ItemData itemData);
  void DeleteAllRows();
  void FitColumn(int column, const QString& text);
  void Notify(ListViewEvent event, CListItem* item = nullptr);

  CItemList* list_ = nullptr;
  std::span<const ListColumn> columns_;
  std::unordered_map<ItemData, QTreeWidgetItem*> rows_;
  ListenerList<IItemListViewListener> listeners_;
  bool created_ = false;
  int laidOutWidth_ = 0;
};

}  // namespace velafon
