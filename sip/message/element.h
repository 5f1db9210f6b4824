#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sip/message/parse_log.h"

namespace velafon {

/// The root of every piece of SIP and SDP syntax: a copyable value that writes itself as text.
///
/// An element that can be read has a `Parse`, which takes what it understands from the front of
/// the text and returns kParseOk or an error code. After an error it holds what was read so far.
class CSIPElement {
 public:
  virtual ~CSIPElement() = default;

  virtual std::string_view GetClassName() const { return {}; }

  /// Appends a description for debugging.
  virtual void Dump(std::string& out, std::string_view indent) const;

  /// The text form, built from the fields.
  virtual std::string Encode() const = 0;

  /// The text form for use inside a URL; by default the whole of it, %-escaped.
  virtual std::string EncodeEscaped() const;

  /// Makes the element write `text` whatever its fields hold; line breaks become blanks. The text
  /// follows the element when it is moved, but a copy writes its fields.
  void SetRaw(std::string_view text, std::optional<std::string_view> escapedText = std::nullopt);

  std::string ToString() const { return raw_ ? raw_->text : Encode(); }
  std::string ToEscapedString() const { return raw_ ? raw_->escapedText : EncodeEscaped(); }

 protected:
  CSIPElement() = default;
  CSIPElement(const CSIPElement& /*other*/) {}
  CSIPElement(CSIPElement&&) noexcept = default;
  CSIPElement& operator=(const CSIPElement& other);
  CSIPElement& operator=(CSIPElement&&) noexcept = default;

  /// The object's address, as the dumps show it.
  std::string GetAddressText() const;

 private:
  struct RawText {
    std::string text;
    std::string escapedText;
  };

  std::unique_ptr<RawText> raw_;
};

/// One of the two text forms: ToString or ToEscapedString.
using TextForm = std::string (CSIPElement::*)() const;

/// A new element read from the front of `text`, or nothing when it does not parse.
template <class Element>
std::optional<Element> ParseAs(std::string_view text) {
  Element element;
  if (element.Parse(text) != kParseOk) {
    return std::nullopt;
  }
  return element;
}

/// Reads an optional part of an element; a failure leaves it absent.
template <class Element>
int ParseInto(std::optional<Element>& part, std::string_view& text) {
  const int result = part.emplace().Parse(text);
  if (result != kParseOk) {
    part.reset();
  }
  return result;
}

template <class Element>
bool BothAbsentOrEqual(const std::optional<Element>& first, const std::optional<Element>& second) {
  return first && second ? first->Equals(*second) : !first && !second;
}

}  // namespace velafon
