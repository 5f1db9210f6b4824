#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velafon {

/// Values of ParsedAddress::protocolType, which are also the schemes of dial strings.
inline constexpr std::string_view kProtocolH323 = "H323";
inline constexpr std::string_view kProtocolSIP = "SIP";
inline constexpr std::string_view kProtocolILS = "ILS";

/// A dial string that a parser has understood. Subclasses add what it said.
struct ParsedAddress {
  ParsedAddress(std::string_view type, std::string_view text)
      : protocolType(type), addressString(text) {}
  virtual ~ParsedAddress() = default;

  std::string protocolType;
  std::string addressString;
};

/// What is wrong with a dial string, and at which character.
struct AddressError {
  std::string message;
  std::optional<size_t> position;

  /// "error at 5: ...", counting from 1.
  std::string ToText() const;
};

/// Reads the dial strings of one scheme.
class AddressStringParser {
 public:
  virtual ~AddressStringParser() = default;

  const std::string& GetName() const { return name_; }
  /// Schemes ignore case.
  bool IsSchemeSupported(std::string_view scheme) const;

  /// Takes the whole string. Null, with the error set, if it is not understood.
  virtual std::unique_ptr<ParsedAddress> Parse(std::string_view text) = 0;

  const AddressError& GetError() const { return error_; }
  std::string GetErrorText() const { return error_.ToText(); }

 protected:
  AddressStringParser(std::string name, std::string_view scheme)
      : name_(std::move(name)), scheme_(scheme) {}

  /// For `return SetError(...);`
  std::nullptr_t SetError(AddressError error);

 private:
  std::string name_;
  std::string scheme_;
  AddressError error_;
};

}  // namespace velafon
