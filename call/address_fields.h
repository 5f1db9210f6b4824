#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "call/address_string_parser.h"

namespace velafon {

/// Reads the fields between the colons of a dial string from left to right. The first failure is
/// kept, with its position, and makes all later reads do nothing, so that a parser can state its
/// grammar first and ask for the error last.
class AddressFields {
 public:
  /// Reads the scheme.
  AddressFields(std::string_view text, std::string_view scheme, std::string_view wrongScheme);

  /// False also after a failure.
  bool HasNext() const { return !error_ && next_ < fields_.size(); }

  std::string Read();
  /// The remaining fields with their colons; the first of them must not be empty.
  std::string ReadRest(std::string_view message);
  std::string ReadHost(std::string_view message);
  /// Reads the optional last field of a string: a port from 1 to 65535.
  uint32_t ReadFinalPort(uint32_t defaultPort, std::string_view message);
  void ExpectEnd();

  /// Fails at the start of the field read last, unless `condition` holds.
  void Require(bool condition, std::string_view message);

  const std::optional<AddressError>& GetError() const { return error_; }

 private:
  void Fail(std::string_view message, size_t position);

  std::vector<std::string> fields_;
  size_t next_ = 0;
  // Of the field read last, in characters.
  size_t start_ = 0;
  size_t end_ = 0;
  std::optional<AddressError> error_;
};

/// The port at the front of `text`, from 1 to 65535. What follows the digits is ignored.
std::optional<uint32_t> ReadPortNumber(std::string_view text);

}  // namespace velafon
