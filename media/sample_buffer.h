#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/bytes.h"

namespace velafon {

/// A block of PCM or coded sound that is cheap to copy: copies share the block. `Append` and
/// `Split` make a new one, so other holders keep what they had; `Mix` writes in place.
class CSampleBuffer {
 public:
  CSampleBuffer() = default;
  /// That many bytes of silence.
  explicit CSampleBuffer(size_t length);
  explicit CSampleBuffer(ByteView source);

  std::span<uint8_t> GetData() { return block_ ? std::span(*block_) : std::span<uint8_t>(); }
  ByteView GetData() const { return block_ ? ByteView(*block_) : ByteView(); }
  size_t GetLength() const { return GetData().size(); }
  bool IsEmpty() const { return !block_; }
  void Release() { block_.reset(); }

  void Append(const CSampleBuffer& other);

  /// Removes and returns exactly `count` bytes, made up with silence when there are fewer.
  CSampleBuffer Split(size_t count);

  /// The largest magnitude among every fourth sample, which is good enough for a level meter.
  uint32_t GetPeak() const;
  bool IsSilent() const;

  /// Adds the other's samples to these, clipping at the 16-bit range, or takes the mean of the two.
  void Mix(const CSampleBuffer& other, bool average);

 private:
  std::shared_ptr<Bytes> block_;  ///< Never holds zero bytes.
};

}  // namespace velafon
