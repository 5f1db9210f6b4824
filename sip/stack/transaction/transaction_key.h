#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/keyed_hash.h"
#include "sip/message/method.h"

namespace velafon {

/// What every message of one transaction carries unchanged, in either direction: whether it
/// answers (a client transaction's) or asks (a server transaction's), the Call-ID, the CSeq number
/// and method (an ACK's is that of its INVITE) and the From tag; and of a request, what every
/// Request-URI equal to its own shares. A message is compared in full only with the transactions
/// of its own key, so that finding its transaction costs the same however many others are alive,
/// and the branches of a forked request, each to a contact of its own, have a key each.
struct SIPTransactionKey {
  bool response = false;
  std::string callId;
  uint32_t cseqNumber = 0;
  ESIPMethod method = SIP_METHOD_UNKNOWN;
  std::string fromTag;
  /// A keyed digest of that share of the Request-URI, held in place of the text since every
  /// transaction keeps its key; 0 for the responses to a request, which do not repeat it. Two
  /// Request-URIs with one digest only share a key, and are still told apart by comparison.
  uint64_t target = 0;

  bool operator==(const SIPTransactionKey&) const = default;

  /// Keyed, since a peer chooses all but `response`.
  struct Hash {
    size_t operator()(const SIPTransactionKey& key) const {
      return KeyedHash()
          .Add(key.callId)
          .Add(key.fromTag)
          .Add(key.target)
          .Add(uint64_t{key.cseqNumber} << 16 | uint64_t{static_cast<uint8_t>(key.method)} << 1 |
               uint64_t{key.response})
          .Get();
    }
  };
};

}  // namespace velafon
