#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "call/address_string_parser.h"
#include "core/host_address_port.h"

namespace velafon {

struct ParsedAddressILS : ParsedAddress {
  explicit ParsedAddressILS(std::string_view text) : ParsedAddress(kProtocolILS, text) {}

  std::string person;
  /// Its host name is empty if the string names no server.
  HostAddressPort server;
};

/// Reads ILS:person[:server[:port]].
class AddressStringParserILS : public AddressStringParser {
 public:
  AddressStringParserILS() : AddressStringParser("ILS", kProtocolILS) {}

  std::unique_ptr<ParsedAddress> Parse(std::string_view text) override;
};

}  // namespace velafon
