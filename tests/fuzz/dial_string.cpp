#include <cstdlib>
#include <memory>

#include "call/address_string_parsing_manager.h"
#include "callcontrol/address_string_parser_ils.h"
#include "callcontrol/address_string_parser_sip.h"
#include "callcontrol/callto_url.h"
#include "core/format.h"
#include "h323/address_string_parser_h323.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "tests/fuzz/logging.h"

namespace velafon {
namespace {

AddressStringParsingManager& Parsers() {
  static AddressStringParsingManager parsers;
  if (parsers.GetParsers().empty()) {
    parsers.AddParser(std::make_unique<AddressStringParserH323>());
    parsers.AddParser(std::make_unique<AddressStringParserSIP>());
    parsers.AddParser(std::make_unique<AddressStringParserILS>());
  }
  return parsers;
}

/// A parsed string keeps its text whole; an error lies within it. A string that no parser takes
/// leaves the error of an earlier one.
std::unique_ptr<ParsedAddress> CheckedParse(std::string_view text) {
  std::unique_ptr<ParsedAddress> parsed = Parsers().Parse(text);
  if (parsed ? parsed->addressString != text
             : Parsers().CanParse(text) &&
                   Parsers().GetLastError().position.value_or(0) > CountCharacters(text)) {
    std::abort();
  }
  return parsed;
}

/// The fields of a directory dial string read back as they were written, so that nothing in a
/// link can move what is dialled.
void CheckDirectoryDialString(std::string_view dialString) {
  const std::unique_ptr<ParsedAddress> parsed = CheckedParse(dialString);
  auto* address = dynamic_cast<ParsedAddressILS*>(parsed.get());
  if (address && Format("ILS:%s:%s:%u", address->person, address->server.GetHostName(),
                        address->server.GetPort()) != dialString) {
    std::abort();
  }
}

void FuzzDialString(std::string_view text) {
  test::RestartFuzzLog();
  CheckedParse(text);

  CCallToURL url;
  url.Parse(text);
  const std::string dialString =
      url.GetDialString({.gateway = "gw", .useGatekeeper = false, .ilsServer = "ils"});
  const bool failed = url.GetError() != CCallToURL::kNoError;
  if ((failed && !dialString.empty()) ||
      url.GetErrorPosition().value_or(0) > CountCharacters(text)) {
    std::abort();
  }
  if (dialString.starts_with("ILS:")) {
    CheckDirectoryDialString(dialString);
  } else if (!dialString.empty()) {
    CheckedParse(dialString);
  }
}

}  // namespace
}  // namespace velafon

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velafon::FuzzDialString(velafon::AsText({data, size}));
  return 0;
}
