/*
 * Lets a sound stream and its user share one ring of bytes. The stream's callback runs Transfer,
 * which moves samples at the cursor, signals the notification positions it passes and advances,
 * while the user reads or writes other regions. One mutex guards the ring and the cursor for both
 * sides.
 */
#include "platform/sound_ring.h"

#include <algorithm>
#include <utility>

namespace velafon {

bool IsDirectSoundAvailable(const SoundDeviceNames& names) {
  return !names.capture.empty() && !names.playback.empty();
}

SoundRing::SoundRing(SoundDirection direction, size_t size,
                     std::vector<size_t> notificationPositions, AutoResetEvent& notification)
    : direction_(direction),
      notificationPositions_(std::move(notificationPositions)),
      notification_(notification),
      ring_(size) {}

void SoundRing::Start(std::string_view name, const WaveFormat& format,
                      SoundStreamSlot::OpenedHandler opened) {
  // The old stream must be silenced first, or its callback could still move the cursor after the
  // reset.
  Stop();
  {
    const std::scoped_lock lock(mutex_);
    std::ranges::fill(ring_, 0);
    cursor_ = 0;
  }
  stream_.Open(
      direction_, name, format, [this](std::span<uint8_t> samples) { Transfer(samples); },
      std::move(opened));
}

void SoundRing::Stop() {
  // Called without `mutex_`: closing waits for a callback under way, and that callback may itself
  // be waiting for `mutex_`.
  stream_.Close();
}

size_t SoundRing::GetCursor() const {
  const std::scoped_lock lock(mutex_);
  return cursor_;
}

void SoundRing::Read(size_t offset, std::span<uint8_t> region) const {
  const std::scoped_lock lock(mutex_);
  std::ranges::copy(std::span(ring_).subspan(offset, region.size()), region.begin());
}

void SoundRing::Write(size_t offset, ByteView region) {
  const std::scoped_lock lock(mutex_);
  std::ranges::copy(region, std::span(ring_).subspan(offset, region.size()).begin());
}

void SoundRing::Transfer(std::span<uint8_t> samples) {
  const std::scoped_lock lock(mutex_);
  while (!samples.empty()) {
    // Splits at the ring's end: with 100 bytes, the cursor at 90 and 25 bytes to move, 10 go to
    // 90..99 and 15 to 0..14, leaving the cursor at 15. The ring must not be empty.
    const size_t count = std::min(samples.size(), ring_.size() - cursor_);
    MoveSamples(direction_, samples.first(count), std::span(ring_).subspan(cursor_));
    const auto passed = [&](size_t at) { return at >= cursor_ && at < cursor_ + count; };
    if (std::ranges::any_of(notificationPositions_, passed)) {
      // The cursor moves only afterwards, but a thread woken here gets it from GetCursor once the
      // whole transfer has released the lock.
      notification_.Signal();
    }
    cursor_ = (cursor_ + count) % ring_.size();
    samples = samples.subspan(count);
  }
}

}  // namespace velafon
