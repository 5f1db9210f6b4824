#pragma once

#include <cstdint>
#include <string>

namespace velafon {

/// Identifies an item within its list. Rows and selections follow it.
using ItemData = uintptr_t;

/// Presents one object as a row of a list.
class CListItem {
 public:
  CListItem() = default;
  CListItem(const CListItem&) = delete;
  CListItem& operator=(const CListItem&) = delete;
  virtual ~CListItem() = default;

  virtual std::string GetText(int column) const = 0;
  /// By default the item itself.
  virtual ItemData GetData() const { return reinterpret_cast<ItemData>(this); }
};

}  // namespace velafon
