#include "platform/random.h"

#include <algorithm>
#include <array>

#include "platform/sodium_library.h"

namespace velafon {
namespace {

/// Random octets fetched from the system in blocks, so that a flood of answers, each with a tag,
/// costs a system call for hundreds of them rather than one each. Octets handed out are erased.
class RandomPool {
 public:
  void Take(std::span<uint8_t> octets) {
    while (!octets.empty()) {
      if (next_ == pool_.size()) {
        InitializeSodium();
        randombytes_buf(pool_.data(), pool_.size());
        next_ = 0;
      }
      const size_t count = std::min(octets.size(), pool_.size() - next_);
      const std::span<uint8_t> source = std::span(pool_).subspan(next_, count);
      std::ranges::copy(source, octets.begin());
      sodium_memzero(source.data(), source.size());
      next_ += count;
      octets = octets.subspan(count);
    }
  }

 private:
  static constexpr size_t kSize = 1024;

  std::array<uint8_t, kSize> pool_{};
  size_t next_ = kSize;
};

thread_local RandomPool pool;

}  // namespace

void FillRandom(std::span<uint8_t> octets) {
  pool.Take(octets);
}

uint32_t RandomNumber() {
  std::array<uint8_t, sizeof(uint32_t)> octets{};
  pool.Take(octets);
  return static_cast<uint32_t>(octets[0]) | static_cast<uint32_t>(octets[1]) << 8U |
         static_cast<uint32_t>(octets[2]) << 16U | static_cast<uint32_t>(octets[3]) << 24U;
}

uint32_t RandomBelow(uint32_t limit) {
  if (limit < 2) {
    return 0;
  }
  // Numbers below 2^32 mod limit are drawn again, so that every result is equally likely.
  const uint32_t lowest = (0U - limit) % limit;
  for (;;) {
    if (const uint32_t number = RandomNumber(); number >= lowest) {
      return number % limit;
    }
  }
}

}  // namespace velafon
