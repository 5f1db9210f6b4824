#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/lists/list_item.h"
#include "core/listener_list.h"

namespace velafon {

class CItemList;

struct ItemListEvent {
  enum Type { kItemAdded, kItemRemoved, kEmptied, kDestroying };

  Type type;
  /// The item that was added, and the data of the one that was removed and the place it had.
  const CListItem* item = nullptr;
  ItemData data = 0;
  size_t index = 0;
};

class IItemListListener {
 public:
  virtual ~IItemListListener() = default;

  virtual void OnItemListEvent(const ItemListEvent& event, CItemList& list) = 0;
};

/// Owns the items that a list view shows, in order.
class CItemList {
 public:
  using Selection = std::span<const ItemData>;

  ~CItemList();

  size_t GetCount() const { return items_.size(); }
  /// All items, as the one type that the owner puts in.
  template <typename T = CListItem>
  std::vector<T*> GetItems() const {
    std::vector<T*> items;
    for (const std::unique_ptr<CListItem>& item : items_) {
      items.push_back(static_cast<T*>(item.get()));
    }
    return items;
  }
  /// The index must be below GetCount.
  CListItem& GetAt(size_t index) const { return *items_[index]; }
  /// Null if there is none.
  CListItem* FindByData(ItemData data) const;
  /// Also 0 if there is none.
  size_t IndexOf(ItemData data) const;

  void AddItem(std::unique_ptr<CListItem> item);
  void RemoveItemByData(ItemData data);
  void RemoveAllItems();

  // The rest send no events: the owner refills its views.
  void DeleteItemsByData(Selection selection);
  void MoveUp(ItemData data);
  void MoveDown(ItemData data);
  void MoveToTop(ItemData data);
  void MoveToBottom(ItemData data);
  /// A selection is in list order. It moves as a whole or not at all.
  void MoveUpSelection(Selection selection);
  void MoveDownSelection(Selection selection);
  void MoveToTopSelection(Selection selection);
  void MoveToBottomSelection(Selection selection);

  void AddListener(IItemListListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(IItemListListener* listener) { return listeners_.Remove(listener); }

 private:
  using Items = std::vector<std::unique_ptr<CListItem>>;

  /// The place that the item had.
  std::optional<size_t> Erase(ItemData data);
  void Notify(const ItemListEvent& event);

  Items items_;
  ListenerList<IItemListListener> listeners_;
};

}  // namespace velafon
