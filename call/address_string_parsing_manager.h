#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "call/address_string_parser.h"
#include "core/subsystem_registry.h"

namespace velafon {

/// Keeps a parser for each protocol and gives a dial string to those that know its scheme.
class AddressStringParsingManager {
 public:
  void AddParser(std::unique_ptr<AddressStringParser> parser);
  /// Hands the parser back; null if it was not here.
  std::unique_ptr<AddressStringParser> RemoveParser(const AddressStringParser* parser);
  void DeleteAllParsers() { parsers_.clear(); }
  const std::vector<std::unique_ptr<AddressStringParser>>& GetParsers() const { return parsers_; }

  AddressStringParser* FindParserForScheme(std::string_view scheme) const;
  AddressStringParser* FindParser(std::string_view text) const;
  bool CanParse(std::string_view text) const { return FindParser(text) != nullptr; }

  /// Null on failure. Only a parser's refusal sets the last error, so ask CanParse first.
  std::unique_ptr<ParsedAddress> Parse(std::string_view text);

  const AddressError& GetLastError() const { return lastError_; }
  const std::string& GetLastErrorText() const { return lastErrorText_; }

 private:
  std::vector<std::unique_ptr<AddressStringParser>> parsers_;
  AddressError lastError_;
  std::string lastErrorText_;
};

inline constexpr SubsystemName<AddressStringParsingManager> kAddressStringParsingManagerName{
    "Phone.AddressStringParsingManager"};

/// Parses with the registered manager. Null if there is none, or if the result is not a `T`.
template <typename T>
std::unique_ptr<T> ParseAddressAs(std::string_view text) {
  AddressStringParsingManager* manager = FindSubsystem(kAddressStringParsingManagerName);
  std::unique_ptr<ParsedAddress> parsed = manager ? manager->Parse(text) : nullptr;
  if (!dynamic_cast<T*>(parsed.get())) {
    return nullptr;
  }
  return std::unique_ptr<T>(static_cast<T*>(parsed.release()));
}

}  // namespace velafon
