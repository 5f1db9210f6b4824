#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

  struct Hash {
    size_t operator()(const SIPTransactionKey& key) const {
      const std::hash<std::string_view> text;
      size_t hash = text(key.callId);
      for (const size_t part : {text(key.fromTag), size_t{key.cseqNumber}, size_t{key.response}}) {
        hash ^= part + 0x9E3779B97F4A7C15U + (hash << 6) + (hash >> 2);
      }
      return hash;
    }
  };
};

}  // namespace velafon
