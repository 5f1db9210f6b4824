/*
 * Holds sound as a shared block of bytes and joins, cuts, measures and mixes it. Append and Split
 * build a new block and then point this buffer at it, while Mix changes the block that its copies
 * also see. The sample functions take the bytes as 16-bit PCM; the others work on coded sound as
 * well.
 */
#include "media/sample_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/pcm_samples.h"

namespace velafon {

CSampleBuffer::CSampleBuffer(size_t length) {
  // No block is made for zero bytes, so IsEmpty and a length of 0 mean the same.
  if (length > 0) {
    block_ = std::make_shared<Bytes>(length);
  }
}

CSampleBuffer::CSampleBuffer(ByteView source) {
  if (!source.empty()) {
    block_ = std::make_shared<Bytes>(source.begin(), source.end());
  }
}

void CSampleBuffer::Append(const CSampleBuffer& other) {
  // Both sources are copied before this buffer changes, so a buffer can be appended to itself.
  CSampleBuffer joined(GetLength() + other.GetLength());
  const auto middle = std::ranges::copy(GetData(), joined.GetData().begin()).out;
  std::ranges::copy(other.GetData(), middle);
  *this = joined;
}

CSampleBuffer CSampleBuffer::Split(size_t count) {
  const ByteView data = GetData();
  const size_t taken = std::min(count, data.size());
  // Starts as zeros, which remain behind the copied part: splitting 320 bytes from a buffer of 200
  // returns those 200 and 120 zeros, and leaves this one empty.
  CSampleBuffer head(count);
  std::ranges::copy(data.first(taken), head.GetData().begin());
  *this = CSampleBuffer(data.subspan(taken));
  return head;
}

uint32_t CSampleBuffer::GetPeak() const {
  constexpr size_t kStride = 4;
  const ByteView data = GetData();
  // An int, because the magnitude of -32768 does not fit 16 bits.
  int peak = 0;
  for (size_t i = 0; i < data.size() / kBytesPerSample; i += kStride) {
    peak = std::max(peak, std::abs(GetSample(data, i)));
  }
  return static_cast<uint32_t>(peak);
}

bool CSampleBuffer::IsSilent() const {
  // An odd last byte is no whole sample and is left out. An empty buffer counts as silent.
  const ByteView samples = GetData().first(GetLength() - GetLength() % kBytesPerSample);
  return std::ranges::all_of(samples, [](uint8_t octet) { return octet == 0; });
}

void CSampleBuffer::Mix(const CSampleBuffer& other, bool average) {
  using Limits = std::numeric_limits<int16_t>;
  const std::span<uint8_t> mine = GetData();
  const ByteView theirs = other.GetData();
  for (size_t i = 0; i < std::min(mine.size(), theirs.size()) / kBytesPerSample; ++i) {
    const int sum = GetSample(mine, i) + GetSample(theirs, i);
    // 30000 and 10000 add up to 40000, which clips to 32767; their mean is 20000. Samples beyond
    // the shorter buffer stay unchanged.
    const int mixed = average ? sum >> 1 : std::clamp<int>(sum, Limits::min(), Limits::max());
    SetSample(mine, i, static_cast<int16_t>(mixed));
  }
}

}  // namespace velafon
