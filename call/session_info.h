#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ip_address_port.h"

namespace velafon {

/// Values of SessionInfo::sessionType.
inline constexpr std::string_view kSessionTypeH323 = "H.323";
inline constexpr std::string_view kSessionTypeSIP = "SIP";
inline constexpr std::string_view kSessionTypeILS = "ILS";

/// Why a call ended. Codes above kNormal are the stacks' own, and are shown to the user.
struct EndReason {
  static constexpr int32_t kNone = 0;
  static constexpr int32_t kNormal = 1;

  int32_t code = kNone;
  std::string text;
  std::string details;
};

/// One call as the user sees it. The names and the program are the peer's own words.
struct SessionInfo {
  uint32_t sessionId = 0;
  std::string sessionType;
  /// "IP", "GW" or "GK" for H.323; "UDP" or "TCP" for SIP.
  std::string callType;
  bool incoming = false;
  IPAddressPort remoteAddress;
  std::string remoteName;
  std::vector<std::string> h323Aliases;
  std::vector<std::string> e164Numbers;
  std::string program;
  std::string programVersion;
  /// The version of H.225.0 that the peer speaks, as a dotted object identifier.
  std::string protocolIdentifier;
  std::string status;
  std::string displayName;
  EndReason endReason;

  /// The best name there is for the other party; never empty.
  std::string GetDisplayName() const;
  /// The peer's program with its version.
  std::string GetProgramText() const;
};

/// The peer is a Velafon too.
bool IsSameProductPeer(const SessionInfo& session);

}  // namespace velafon
