#pragma once

#include <string>
#include <string_view>

#include "core/options.h"
#include "sip/stack/digest/digest_challenge.h"

namespace velafon {

class CPacketOutSIP2;

/// The credentials that answer one digest challenge (RFC 2617, 3.2.2). It keeps the hash of the
/// password, not the password.
class CDigestClient {
 public:
  /// False, and no credentials, for another scheme than Digest or a value with a line break.
  bool Authenticate(bool isProxy, const CDigestChallenge& challenge, std::string_view method,
                    std::string_view uri,
                    const SIPCredentials& account = GetOptions().GetSIPCredentials());

  /// Answers the same challenge for another request.
  bool Reauthenticate(std::string_view method, std::string_view uri);

  /// Replaces the credentials that the request had.
  void ApplyTo(CPacketOutSIP2& request) const;

  /// Gives the request credentials of its own, if a challenge has been answered.
  void Sign(CPacketOutSIP2& request);

  /// The whole header line without its line end; empty while there are no credentials.
  const std::string& GetHeaderText() const { return headerText_; }

  /// The realm of the credentials; empty while there are none.
  std::string_view GetRealm() const {
    return headerText_.empty() ? std::string_view() : challenge_.realm;
  }

 private:
  bool isProxy_ = true;
  CDigestChallenge challenge_;
  std::string user_;
  std::string cnonce_;
  std::string ha1_;
  std::string headerText_;
};

}  // namespace velafon
