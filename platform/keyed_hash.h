#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velafon {

/// A hash for tables whose keys a peer chooses. It is keyed (SipHash-2-4) with a random key drawn
/// once in each process, so that no peer can aim many keys at one bucket and make each look-up
/// walk them all.
class KeyedHash {
 public:
  /// Each part goes in with its length, so that no two lists of parts hash as one.
  KeyedHash& Add(std::string_view text);
  KeyedHash& Add(uint64_t number);

  uint64_t Get() const;

 private:
  std::string input_;
};

/// For unordered containers of texts.
struct KeyedTextHash {
  size_t operator()(std::string_view text) const { return KeyedHash().Add(text).Get(); }
};

}  // namespace velafon
