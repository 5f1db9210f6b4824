#pragma once

#include <string>
#include <string_view>

#include "tests/support/peer_program.h"

namespace velafon::test {

struct KamailioSetup {
  std::string address = "127.0.0.1";
  uint16_t port = 5080;
  bool qop = true;
  int expirySeconds = 3600;
  /// Where calls for the user "sipp" go.
  std::string sippURL = "sip:sipp@127.0.0.1:5070";
  /// In which it challenges, as Asterisk's "asterisk" or the domain itself.
  std::string realm = "example.org";
  /// Whether it challenges the BYEs of the domain's users too; else it checks only the
  /// credentials of a BYE that has some.
  bool challengesBye = false;
  /// Calls for the user "forked" go to this many contacts of the phone at 127.0.0.1:5060,
  /// sip:phone-0 and on: all at once, or with `serial` one after another, each given a second.
  int forks = 0;
  bool serial = false;
  const TestHost* host = nullptr;
};

/// Kamailio as the registrar and the record-routing proxy of one domain, over UDP and TCP. It
/// challenges every REGISTER and the INVITEs of the domain's users, and as set up their BYEs.
class Kamailio {
 public:
  static constexpr std::string_view kDomain = "example.org";
  static constexpr std::string_view kPassword = "geheim-\xC3\xA4";

  explicit Kamailio(KamailioSetup setup = {});

  /// Sets the options of this process so that it registers as `user`.
  void ConfigurePhone(bool tcp, std::string_view user = "alice") const;

  /// Its address with the port.
  std::string GetAddress() const;

  /// How often it has reported an event such as "bound alice", "unbound alice", "challenged BYE"
  /// or "signed BYE".
  int Count(std::string_view event) const;

 private:
  KamailioSetup setup_;
  PeerProgram program_;
};

}  // namespace velafon::test
