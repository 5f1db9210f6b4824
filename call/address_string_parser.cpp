/*
 * Turns a parser's stored error into text and holds the helpers that parsers share.
 */
#include "call/address_string_parser.h"

#include "core/format.h"
#include "platform/text.h"

namespace velafon {

std::string AddressError::ToText() const {
  // Positions are stored from 0, so 4 is shown as 5.
  return (position ? Format("error at %d: ", *position + 1) : "") +
         (message.empty() ? "parsing error" : message);
}

bool AddressStringParser::IsSchemeSupported(std::string_view scheme) const {
  return EqualsNoCase(scheme, scheme_);
}

std::nullptr_t AddressStringParser::SetError(AddressError error) {
  error_ = std::move(error);
  return nullptr;
}

}  // namespace velafon
