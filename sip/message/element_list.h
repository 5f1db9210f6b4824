#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sip/message/element.h"
#include "sip/message/lexer.h"

namespace velafon {

/// The items' texts with `separator` between them; none is written while the result is empty.
template <class Item>
std::string JoinElements(const std::vector<Item>& items, char separator, TextForm form) {
  std::string joined;
  for (const Item& item : items) {
    if (!joined.empty()) {
      joined += separator;
    }
    joined += (item.*form)();
  }
  return joined;
}

/// The items' texts, each behind `prefix`; empty ones are left out.
template <class Item>
std::string PrefixElements(const std::vector<Item>& items, char prefix, TextForm form) {
  std::string joined;
  for (const Item& item : items) {
    if (const std::string text = (item.*form)(); !text.empty()) {
      joined += prefix;
      joined += text;
    }
  }
  return joined;
}

/// Appends an item read from the front of `text`; appends nothing when that fails.
template <class Item, class... Options>
int ParseNextItem(std::vector<Item>& items, std::string_view& text, Options... options) {
  const int result = items.emplace_back().Parse(text, options...);
  if (result != kParseOk) {
    items.pop_back();
  }
  return result;
}

/// What a list does with an item that it cannot read.
enum class UnreadableItem {
  kFails,  ///< The list fails with the item's result.
  /// The item is left out and the list goes on behind its comma, so that one binding or route
  /// that the phone cannot read does not hide the others. Only a list without a readable item
  /// fails.
  kSkipped,
};

/// Appends items separated by commas (RFC 3261, 7.3.1). A comma at the very end is accepted, and
/// anything else behind an item ends the list.
template <class Item>
int ParseCommaList(std::vector<Item>& items, std::string_view& text,
                   UnreadableItem unreadable = UnreadableItem::kFails) {
  const size_t itemsBefore = items.size();
  int firstFailure = kParseOk;
  std::string_view failedText;
  while (!text.empty()) {
    const std::string_view itemText = text;
    if (const int result = ParseNextItem(items, text); result != kParseOk) {
      if (unreadable == UnreadableItem::kFails) {
        return result;
      }
      if (firstFailure == kParseOk) {
        firstFailure = result;
        failedText = itemText;
      }
      text = itemText;
      SkipListItem(text);
      SkipBlanks(text);
    } else if (!SkipMark(text, ',')) {
      break;
    }
  }
  if (items.size() == itemsBefore && firstFailure != kParseOk) {
    text = failedText;
    return firstFailure;
  }
  return kParseOk;
}

/// A comma-separated list of one kind of element, in message order.
template <class Item, UnreadableItem Unreadable = UnreadableItem::kSkipped>
class ElementList : public CSIPElement {
 public:
  int Parse(std::string_view& text) { return ParseCommaList(m_items, text, Unreadable); }
  bool IsEmpty() const { return m_items.empty(); }

  std::string Encode() const override { return JoinElements(m_items, ',', &CSIPElement::ToString); }
  std::string EncodeEscaped() const override {
    return JoinElements(m_items, ',', &CSIPElement::ToEscapedString);
  }

  std::vector<Item> m_items;
};

}  // namespace velafon
