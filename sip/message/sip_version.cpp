/*
 * Accepts only "SIP/2.0", with the protocol in any letter case, so "sip/2.0" passes; nothing is
 * stored.
 */
#include "sip/message/sip_version.h"

#include "platform/text.h"
#include "sip/message/lexer.h"

namespace velafon {

int CSIPVersion::Parse(std::string_view text) {
  std::string_view version = text;
  const std::string_view protocol = TakeUntil(version, "/");
  if (!EqualsNoCase(protocol, "SIP")) {
    return ParseFailure("Unknown protocol in SIPVersion: ", protocol, kParseVersionNotSupported);
  }
  // TakeUntil stops before the slash, so both "SIP" without one and "SIP/" without a number end
  // here.
  if (!SkipChar(version, '/') || version.empty()) {
    return ParseFailure("Unable to find slash in proper position in SIPVersion: ", text,
                        kParseVersionNotSupported);
  }
  if (version != "2.0") {
    return ParseFailure("Protocol version unsupported: ", version, kParseVersionNotSupported);
  }
  return kParseOk;
}

}  // namespace velafon
