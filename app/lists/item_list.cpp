#include "app/lists/item_list.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace velafon {
namespace {

auto Find(auto& items, ItemData data) {
  return std::ranges::find(items, data, &CListItem::GetData);
}

bool Contains(CItemList::Selection selection, const CListItem& item) {
  return std::ranges::find(selection, item.GetData()) != selection.end();
}

}  // namespace

CItemList::~CItemList() {
  RemoveAllItems();
  Notify({ItemListEvent::kDestroying});
}

CListItem* CItemList::FindByData(ItemData data) const {
  const auto found = Find(items_, data);
  return found == items_.end() ? nullptr : found->get();
}

size_t CItemList::IndexOf(ItemData data) const {
  const auto found = Find(items_, data);
  return found == items_.end() ? 0 : found - items_.begin();
}

void CItemList::AddItem(std::unique_ptr<CListItem> item) {
  if (item) {
    items_.push_back(std::move(item));
    Notify({.type = ItemListEvent::kItemAdded, .item = items_.back().get()});
  }
}

void CItemList::RemoveItemByData(ItemData data) {
  if (const std::optional<size_t> index = Erase(data)) {
    Notify({.type = ItemListEvent::kItemRemoved, .data = data, .index = *index});
  }
}

void CItemList::RemoveAllItems() {
  items_.clear();
  Notify({ItemListEvent::kEmptied});
}

void CItemList::DeleteItemsByData(Selection selection) {
  for (const ItemData data : selection) {
    Erase(data);
  }
}

void CItemList::MoveUp(ItemData data) {
  if (const auto item = Find(items_, data); item != items_.end() && item != items_.begin()) {
    std::iter_swap(item, item - 1);
  }
}

void CItemList::MoveDown(ItemData data) {
  if (const auto item = Find(items_, data); items_.end() - item > 1) {
    std::iter_swap(item, item + 1);
  }
}

void CItemList::MoveToTop(ItemData data) {
  if (const auto item = Find(items_, data); item != items_.end()) {
    std::rotate(items_.begin(), item, item + 1);
  }
}

void CItemList::MoveToBottom(ItemData data) {
  if (const auto item = Find(items_, data); item != items_.end()) {
    std::rotate(item, item + 1, items_.end());
  }
}

void CItemList::MoveUpSelection(Selection selection) {
  if (!items_.empty() && !Contains(selection, *items_.front())) {
    std::for_each(selection.begin(), selection.end(), [this](ItemData data) { MoveUp(data); });
  }
}

void CItemList::MoveDownSelection(Selection selection) {
  if (!items_.empty() && !Contains(selection, *items_.back())) {
    std::for_each(selection.rbegin(), selection.rend(), [this](ItemData data) { MoveDown(data); });
  }
}

void CItemList::MoveToTopSelection(Selection selection) {
  std::for_each(selection.rbegin(), selection.rend(), [this](ItemData data) { MoveToTop(data); });
}

void CItemList::MoveToBottomSelection(Selection selection) {
  std::for_each(selection.begin(), selection.end(), [this](ItemData data) { MoveToBottom(data); });
}

std::optional<size_t> CItemList::Erase(ItemData data) {
  const auto item = Find(items_, data);
  if (item == items_.end()) {
    return std::nullopt;
  }
  const size_t index = item - items_.begin();
  items_.erase(item);
  return index;
}

void CItemList::Notify(const ItemListEvent& event) {
  listeners_.Notify(&IItemListListener::OnItemListEvent, event, *this);
}

}  // namespace velafon
