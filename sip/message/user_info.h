#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sip/message/element.h"

namespace velafon {

/// The user and password of a SIP URL. Both keep their spelling, since "+" and "%2b" need not
/// mean the same to the peer (RFC 3261, 19.1.4).
class CUserInfo : public CSIPElement {
 public:
  /// Takes all of `text`, and never fails.
  int Parse(std::string_view text);

  /// The decoded form; it may hold any character, and must not go into a message.
  std::string Encode() const override;
  std::string EncodeEscaped() const override;
  bool Equals(const CUserInfo& other) const;

  /// The user with its %-escapes decoded.
  std::string GetUser() const;

  std::string m_strUser;
  std::optional<std::string> m_pPassword;
};

}  // namespace velafon
