#pragma once

#include <memory>
#include <string_view>

#include "call/address_string_parser.h"

namespace velafon {

/// Reads the dial strings of h323/parsed_address.h. Host names are checked but not looked up.
class AddressStringParserH323 : public AddressStringParser {
 public:
  AddressStringParserH323() : AddressStringParser("H.323v1", kProtocolH323) {}

  std::unique_ptr<ParsedAddress> Parse(std::string_view text) override;
};

}  // namespace velafon
