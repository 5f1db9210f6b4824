/*
 * Gathers the parts of a key as octets in input_ and hashes them in one go, under a key that
 * exists only in this process.
 */
#include "platform/keyed_hash.h"

#include <array>

#include "platform/sodium_library.h"

namespace velafon {
namespace {

using Key = std::array<uint8_t, crypto_shorthash_KEYBYTES>;

const Key& GetProcessKey() {
  // Drawn on first use and then fixed, so a hash means nothing in another process or after a
  // restart.
  static const Key kKey = [] {
    InitializeSodium();
    Key key;
    crypto_shorthash_keygen(key.data());
    return key;
  }();
  return kKey;
}

}  // namespace

KeyedHash& KeyedHash::Add(std::string_view text) {
  // The braces pick the number overload. "ab", "c" goes in as 2, ab, 1, c, but "a", "bc" as 1, a,
  // 2, bc.
  Add(uint64_t{text.size()});
  input_ += text;
  return *this;
}

KeyedHash& KeyedHash::Add(uint64_t number) {
  for (int shift = 0; shift < 64; shift += 8) {
    input_ += static_cast<char>((number >> shift) & 0xFF);
  }
  return *this;
}

uint64_t KeyedHash::Get() const {
  std::array<uint8_t, crypto_shorthash_BYTES> out;
  crypto_shorthash(out.data(), reinterpret_cast<const uint8_t*>(input_.data()), input_.size(),
                   GetProcessKey().data());
  uint64_t hash = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    hash |= uint64_t{out[i]} << (8 * i);
  }
  return hash;
}

}  // namespace velafon
