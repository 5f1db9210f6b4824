#pragma once

#include <cstdint>
#include <span>

namespace velafon {

/// Unpredictable values from the system's random source, fetched in blocks. Any thread may ask
/// for them.
void FillRandom(std::span<uint8_t> octets);
uint32_t RandomNumber();

/// A number from 0 to `limit` - 1, each equally likely.
uint32_t RandomBelow(uint32_t limit);

}  // namespace velafon
