#pragma once

#include <string>
#include <string_view>

namespace velafon {

/// The value of one WWW-Authenticate or Proxy-Authenticate header (RFC 2617, 3.2.1). The values are
/// without their quotes, and empty when absent.
struct CDigestChallenge {
  /// Fails only for a text that does not begin with a scheme.
  int Parse(std::string_view text);

  bool IsStale() const { return stale; }

  std::string scheme;
  std::string realm;
  std::string domain;
  std::string nonce;
  std::string opaque;
  std::string algorithm;
  /// The strongest that is offered: "auth-int", "auth" or none.
  std::string qop;
  bool stale = false;
};

}  // namespace velafon
