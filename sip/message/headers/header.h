#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "sip/message/element.h"
#include "sip/message/headers/header_type.h"

namespace velafon {

/// The value of one SIP header. Its text forms do not include the header's name.
class CHeader : public CSIPElement {
 public:
  /// A new header of the same class and keep-raw flag, with an empty value.
  std::unique_ptr<CHeader> CreateEmpty() const;
  virtual ESIPHeaderType GetType() const = 0;
  EHeaderCategory GetCategory() const { return GetHeaderCategory(GetType()); }

  /// Reads an unfolded value; one that still holds a CR or LF is refused.
  int Parse(std::string_view& value);

  /// A received value is to be kept verbatim with SetRaw, and not parsed.
  bool m_bKeepRaw = false;

 protected:
  virtual int ParseValue(std::string_view& value) = 0;

  /// These log that the value is empty or does not parse, and return the error.
  int FailEmpty() const;
  int FailParse(std::string_view rest, int result = SIP_PARSE_ERROR) const;
};

/// The base of the one class that stands for a header type.
template <ESIPHeaderType Type>
class TypedHeader : public CHeader {
 public:
  static constexpr ESIPHeaderType kType = Type;

  ESIPHeaderType GetType() const final { return Type; }
};

enum class EmptyValue { kRefused, kAccepted };

/// A header whose value is one element, often a list.
template <ESIPHeaderType Type, class Value, EmptyValue Empty = EmptyValue::kRefused>
class ElementHeader : public TypedHeader<Type> {
 public:
  ElementHeader() = default;
  explicit ElementHeader(Value value) : m_value(std::move(value)) {}

  std::string Encode() const override { return m_value.ToString(); }
  std::string EncodeEscaped() const override { return m_value.ToEscapedString(); }

  bool IsEmpty() const { return m_value.IsEmpty(); }

  Value m_value;

 protected:
  int ParseValue(std::string_view& value) override {
    if (value.empty()) {
      return Empty == EmptyValue::kAccepted ? kParseOk : this->FailEmpty();
    }
    const int result = m_value.Parse(value);
    return result == kParseOk ? result : this->FailParse(value, result);
  }
};

/// A new header that writes `text` verbatim.
template <class Header>
std::unique_ptr<Header> MakeRawHeader(std::string_view text) {
  auto header = std::make_unique<Header>();
  header->SetRaw(text);
  return header;
}

/// `header` as the class that belongs to its type; null for another class, or for null.
template <class Header>
const Header* HeaderCast(const CHeader* header) {
  return header != nullptr && header->GetType() == Header::kType
             ? static_cast<const Header*>(header)
             : nullptr;
}

template <class Header>
Header* HeaderCast(CHeader* header) {
  return header != nullptr && header->GetType() == Header::kType ? static_cast<Header*>(header)
                                                                 : nullptr;
}

}  // namespace velafon
