#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sip/message/host.h"

namespace velafon {

inline constexpr uint32_t kDefaultSIPPort = 5060;

/// A host with a port, which is 5060 unless the text gives one.
class CHostPort : public CSIPElement {
 public:
  /// Blanks around the colon are allowed in a Via's sent-by (RFC 3261, 25.1: COLON), not in a URL.
  enum class Colon { kTight, kSpaced };

  int Parse(std::string_view& text, Colon colon = Colon::kTight);
  int SetHost(std::string_view text) { return m_host.Parse(text); }

  /// Always writes the port.
  std::string Encode() const override;
  std::string EncodeEscaped() const override { return Encode(); }
  bool Equals(const CHostPort& other) const;

  /// The port to write and to send to: 5060 in place of 0.
  uint32_t GetPort() const { return m_nPort == 0 ? kDefaultSIPPort : m_nPort; }

  uint32_t m_nPort = kDefaultSIPPort;
  CHost m_host;
};

}  // namespace velafon
