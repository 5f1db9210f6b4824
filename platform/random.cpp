#include "platform/random.h"

#include "platform/sodium_library.h"

namespace velafon {

void FillRandom(std::span<uint8_t> octets) {
  InitializeSodium();
  if (!octets.empty()) {
    randombytes_buf(octets.data(), octets.size());
  }
}

uint32_t RandomNumber() {
  InitializeSodium();
  return randombytes_random();
}

uint32_t RandomBelow(uint32_t limit) {
  InitializeSodium();
  return randombytes_uniform(limit);
}

}  // namespace velafon
