/*
 * Checks the scheme itself, then leaves the rest of the grammar to the SIP stack's own check.
 */
#include "callcontrol/address_string_parser_sip.h"

#include <optional>

#include "core/colon_text.h"
#include "sip/message/url.h"

namespace velafon {

std::unique_ptr<ParsedAddress> AddressStringParserSIP::Parse(std::string_view text) {
  constexpr char kUnacceptable[] = "unacceptable SIP address string";
  const std::optional<std::string_view> scheme = SplitScheme(text);
  if (!scheme) {
    return SetError({"type prefix missing", 0});
  }
  if (!IsSchemeSupported(*scheme)) {
    return SetError({kUnacceptable, 0});
  }
  if (!sip::AfxIsValidSIPAddress(text)) {
    // Points just behind the colon, which is 4 for "SIP:", as the scheme itself was accepted.
    return SetError({kUnacceptable, scheme->size() + 1});
  }
  return std::make_unique<ParsedAddressSIP>(text);
}

}  // namespace velafon
