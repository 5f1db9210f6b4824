#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/keyed_hash.h"

namespace velafon {

/// What every message of one transaction carries unchanged, in either direction: whether it
/// answers (a client transaction's) or asks (a server transaction's), the Call-ID, the CSeq number
/// and the From tag. A message is compared in full only with the transactions of its own key, so
/// that finding its transaction costs the same however many others are alive.
struct SIPTransactionKey {
  bool response = false;
  std::string callId;
  uint32_t cseqNumber = 0;
  std::string fromTag;

  bool operator==(const SIPTransactionKey&) const = default;

  /// Keyed, since a peer chooses all but `response`.
  struct Hash {
    size_t operator()(const SIPTransactionKey& key) const {
      return KeyedHash()
          .Add(key.callId)
          .Add(key.fromTag)
          .Add(uint64_t{key.cseqNumber} << 1 | uint64_t{key.response})
          .Get();
    }
  };
};

}  // namespace velafon
