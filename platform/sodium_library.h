#pragma once

#include <cstdlib>

#include <sodium.h>

namespace velafon {

/// Prepares libsodium once. It fails only on a system without a random source, where neither keys
/// nor identifiers could be made.
inline void InitializeSodium() {
  static const bool kReady = sodium_init() >= 0;
  if (!kReady) {
    std::abort();
  }
}

}  // namespace velafon
