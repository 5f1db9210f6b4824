#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/keyed_hash.h"

namespace velafon {

// What the lists of named items share. An item has HasName(name), and GetKey(), which is the same
// for exactly those items that have one name. A peer chooses the length of these lists, so nothing
// here compares every item with every other in a long one, and the names are hashed with a key of
// the process's own, lest a peer choose names that all fall in one bucket.

template <class Item>
const Item* FindNamed(const std::vector<Item>& items, std::string_view name) {
  const auto found = std::ranges::find_if(items, [name](const Item& i) { return i.HasName(name); });
  return found == items.end() ? nullptr : &*found;
}

template <class Item>
void RemoveNamed(std::vector<Item>& items, std::string_view name) {
  std::erase_if(items, [name](const Item& item) { return item.HasName(name); });
}

/// Of the items with one name, keeps the first.
template <class Item>
void KeepFirstOfEachName(std::vector<Item>& items) {
  if (items.size() < 2) {
    return;
  }
  // The items of a list of ordinary length are compared with each other, which costs less than
  // hashing them.
  constexpr size_t kShortList = 8;
  if (items.size() <= kShortList) {
    std::array<std::string, kShortList> keys;
    size_t keyCount = 0;
    std::erase_if(items, [&](const Item& item) {
      std::string key = item.GetKey();
      const std::span earlier(keys.data(), keyCount);
      if (std::ranges::find(earlier, key) != earlier.end()) {
        return true;
      }
      keys[keyCount++] = std::move(key);
      return false;
    });
    return;
  }
  // Longer lists need no heap either, unless they are very long.
  constexpr size_t kStackBytes = 1024;
  std::array<std::byte, kStackBytes> stack;
  std::pmr::monotonic_buffer_resource memory(stack.data(), stack.size());
  std::pmr::unordered_set<std::string, KeyedTextHash> seen(&memory);
  std::erase_if(items, [&seen](const Item& item) { return !seen.insert(item.GetKey()).second; });
}

/// Of the items with one name, keeps the last.
template <class Item>
void KeepLastOfEachName(std::vector<Item>& items) {
  std::ranges::reverse(items);
  KeepFirstOfEachName(items);
  std::ranges::reverse(items);
}

/// Whether every item equals its first namesake in `others`. Items without one do not count.
template <class Item>
bool NamesakesAreEqual(const std::vector<Item>& items, const std::vector<Item>& others,
                       bool (Item::*isEqual)(const Item&) const) {
  std::unordered_map<std::string, const Item*, KeyedTextHash> namesakes;
  for (const Item& other : others) {
    namesakes.emplace(other.GetKey(), &other);
  }
  return std::ranges::all_of(items, [&](const Item& item) {
    const auto namesake = namesakes.find(item.GetKey());
    return namesake == namesakes.end() || (item.*isEqual)(*namesake->second);
  });
}

}  // namespace velafon
