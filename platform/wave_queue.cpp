/*
 * Passes lent buffers through a device's callback in the order submitted, with the mutex guarding
 * the queue and the position in its oldest buffer.
 */
#include "platform/wave_queue.h"

#include <algorithm>
#include <utility>

namespace velafon {

std::vector<std::string> GetWaveDeviceNames(std::vector<std::string> names) {
  if (!names.empty()) {
    names.insert(names.begin(), "System default");
  }
  return names;
}

void WaveQueue::Open(std::string_view name, const WaveFormat& format,
                     SoundStreamSlot::OpenedHandler opened) {
  stream_.Open(
      direction_, name, format, [this](std::span<uint8_t> samples) { Transfer(samples); },
      std::move(opened));
}

void WaveQueue::Close() {
  // Done before locking: closing waits for a running callback, which may itself need the mutex in
  // Transfer.
  stream_.Close();
  const std::scoped_lock lock(mutex_);
  pending_.clear();
  transferred_ = 0;
}

void WaveQueue::Submit(WaveHeader& header) {
  const std::scoped_lock lock(mutex_);
  header.done = false;
  pending_.push_back(&header);
}

void WaveQueue::Transfer(std::span<uint8_t> samples) {
  const std::scoped_lock lock(mutex_);
  while (!samples.empty() && !pending_.empty()) {
    WaveHeader& header = *pending_.front();
    const std::span<uint8_t> rest = header.data.subspan(transferred_);
    // With blocks of 200 bytes, a buffer of 300 ends halfway through the second, whose last 100 go
    // to the next buffer.
    const size_t count = std::min(rest.size(), samples.size());
    MoveSamples(direction_, samples.first(count), rest);
    samples = samples.subspan(count);
    transferred_ += count;
    if (count == rest.size()) {
      pending_.pop_front();
      transferred_ = 0;
      // Set after the header leaves the queue and before the signal, so a woken owner sees it.
      header.done = true;
      doneEvent_.Signal();
    }
  }
}

}  // namespace velafon
