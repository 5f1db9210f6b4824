/*
 * Holds the behaviour that elements share, chiefly the raw text that replaces the encoded fields
 * once SetRaw is called.
 */
#include "sip/message/element.h"

#include "core/format.h"
#include "sip/message/escape.h"
#include "sip/message/lexer.h"

namespace velafon {

void CSIPElement::Dump(std::string& out, std::string_view indent) const {
  out += indent;
  out += "* Object: " + GetAddressText() + " with non-overridden Dump(s,s)\n";
}

std::string CSIPElement::EncodeEscaped() const {
  return EscapeString(ToString());
}

void CSIPElement::SetRaw(std::string_view text, std::optional<std::string_view> escapedText) {
  raw_ = std::make_unique<RawText>(RawText{OnOneLine(text), OnOneLine(escapedText.value_or(text))});
}

// Raw text is dropped, not copied: if it stayed, the element would go on writing its old text
// instead of the fields just assigned.
CSIPElement& CSIPElement::operator=(const CSIPElement& other) {
  if (this != &other) {
    raw_.reset();
  }
  return *this;
}

std::string CSIPElement::GetAddressText() const {
  return Format("%p", this);
}

}  // namespace velafon
