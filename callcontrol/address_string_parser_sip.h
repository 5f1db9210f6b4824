#pragma once

#include <memory>
#include <string_view>

#include "call/address_string_parser.h"

namespace velafon {

/// A SIP dial string is a SIP URL, which the SIP stack reads again for itself.
struct ParsedAddressSIP : ParsedAddress {
  explicit ParsedAddressSIP(std::string_view text) : ParsedAddress(kProtocolSIP, text) {}
};

/// Accepts the SIP URLs that the phone can call with its present options.
class AddressStringParserSIP : public AddressStringParser {
 public:
  AddressStringParserSIP() : AddressStringParser("SIP 2.0", kProtocolSIP) {}

  std::unique_ptr<ParsedAddress> Parse(std::string_view text) override;
};

}  // namespace velafon
