#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "asn1/types/member_table.h"
#include "asn1/values/value.h"
#include "platform/bytes.h"

namespace velafon {

class ASN1ElementViews;

/// Reads a value by the names in its schema. A view may be absent, and whatever is asked of an
/// absent view or of the wrong kind of value is absent or empty too, so a path needs only one
/// check, at its end. The view does not own the value.
class ASN1View {
 public:
  ASN1View() = default;
  ASN1View(const ASN1TypeBase2* value) : value_(value) {}
  ASN1View(const ASN1TypeBase2& value) : value_(&value) {}
  template <typename T>
  ASN1View(const std::unique_ptr<T>& value) : value_(value.get()) {}

  explicit operator bool() const { return value_ != nullptr; }
  const ASN1TypeBase2* Get() const { return value_; }

  /// A SEQUENCE's component if it is present, or a CHOICE's alternative if it is the selected one.
  ASN1View operator[](std::string_view name) const;

  /// The value of a CHOICE's selected alternative, whichever it is.
  ASN1View GetSelected() const;
  /// Empty also for an alternative that only a newer peer knows.
  std::string_view GetSelectedName() const;
  /// `kASN1NoIndex` when nothing is selected.
  int GetSelectedIndex() const;

  /// The elements of a SEQUENCE OF or SET OF, valid while the list is unchanged.
  ASN1ElementViews GetElements() const;

  /// An INTEGER, the number of an ENUMERATED, or 0 or 1 for a BOOLEAN.
  std::optional<uint32_t> GetInteger() const;
  /// Whether this is a BOOLEAN that is TRUE.
  bool IsTrue() const { return GetInteger().value_or(0) != 0; }
  /// The dotted text of an OBJECT IDENTIFIER, or a string as UTF-8 in which codes below 32 and
  /// above 255 show as ".".
  std::string GetText() const;
  /// The codes of a string as they are.
  std::u32string_view GetChars() const;
  /// The low octet of each code of a string.
  Bytes GetOctets() const;

  /// These two are false and null for an absent view.
  bool IsValid() const { return value_ != nullptr && value_->IsValid(); }
  ASN1ValuePtr Clone() const { return value_ != nullptr ? value_->Clone() : nullptr; }
  /// The form in which the log shows messages.
  std::string Print() const;

 private:
  const ASN1TypeBase2* value_ = nullptr;
};

/// The elements of a list, each read as a view, where the list keeps them.
class ASN1ElementViews {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ASN1View;
    using difference_type = std::ptrdiff_t;
    using reference = ASN1View;
    using pointer = void;

    Iterator() = default;
    explicit Iterator(const ASN1ValuePtr* element) : element_(element) {}
    ASN1View operator*() const { return element_->get(); }
    Iterator& operator++() {
      ++element_;
      return *this;
    }
    Iterator operator++(int) { return Iterator(element_++); }
    bool operator==(const Iterator&) const = default;

   private:
    const ASN1ValuePtr* element_ = nullptr;
  };

  ASN1ElementViews() = default;
  explicit ASN1ElementViews(std::span<const ASN1ValuePtr> elements) : elements_(elements) {}

  Iterator begin() const { return Iterator(elements_.data()); }
  Iterator end() const { return Iterator(elements_.data() + elements_.size()); }
  size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }
  ASN1View operator[](size_t index) const { return elements_[index].get(); }
  /// Throws std::out_of_range beyond the end.
  ASN1View at(size_t index) const;
  ASN1View front() const { return (*this)[0]; }
  ASN1View back() const { return (*this)[size() - 1]; }

 private:
  std::span<const ASN1ValuePtr> elements_;
};

}  // namespace velafon
