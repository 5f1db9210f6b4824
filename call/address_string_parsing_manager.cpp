/*
 * Owns the parsers and picks them by the scheme in front of a dial string. FindParser returns the
 * first that knows the scheme, while Parse goes on to the next one when a parser refuses, so
 * several may serve one scheme, in the order they were added.
 */
#include "call/address_string_parsing_manager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/colon_text.h"

namespace velafon {

void AddressStringParsingManager::AddParser(std::unique_ptr<AddressStringParser> parser) {
  if (parser) {
    parsers_.push_back(std::move(parser));
  }
}

std::unique_ptr<AddressStringParser> AddressStringParsingManager::RemoveParser(
    const AddressStringParser* parser) {
  const auto found =
      std::ranges::find(parsers_, parser, &std::unique_ptr<AddressStringParser>::get);
  if (found == parsers_.end()) {
    return nullptr;
  }
  // Taken out before the erase, which would otherwise destroy the parser.
  std::unique_ptr<AddressStringParser> removed = std::move(*found);
  parsers_.erase(found);
  return removed;
}

AddressStringParser* AddressStringParsingManager::FindParserForScheme(
    std::string_view scheme) const {
  const auto found = std::ranges::find_if(
      parsers_, [scheme](const auto& parser) { return parser->IsSchemeSupported(scheme); });
  return found == parsers_.end() ? nullptr : found->get();
}

AddressStringParser* AddressStringParsingManager::FindParser(std::string_view text) const {
  const std::optional<std::string_view> scheme = SplitScheme(text);
  return scheme ? FindParserForScheme(*scheme) : nullptr;
}

std::unique_ptr<ParsedAddress> AddressStringParsingManager::Parse(std::string_view text) {
  const std::optional<std::string_view> scheme = SplitScheme(text);
  for (const auto& parser : parsers_) {
    if (!scheme || !parser->IsSchemeSupported(*scheme)) {
      continue;
    }
    if (std::unique_ptr<ParsedAddress> parsed = parser->Parse(text)) {
      return parsed;
    }
    // A later refusal overwrites an earlier one, and a success does not clear what is stored here.
    lastError_ = parser->GetError();
    lastErrorText_ = parser->GetErrorText();
  }
  return nullptr;
}

}  // namespace velafon
