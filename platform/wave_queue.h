#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/auto_reset_event.h"
#include "platform/sound_stream_slot.h"

namespace velafon {

/// The wave devices by number, from the sound system's names of one direction. Number 0 is the
/// system's default device; the list is empty when the host has no device for that direction.
std::vector<std::string> GetWaveDeviceNames(std::vector<std::string> names);

/// Memory lent to a `WaveQueue` until it is done or the queue is closed.
struct WaveHeader {
  std::span<uint8_t> data;
  std::atomic<bool> done = false;
};

/// A sound device that plays or fills the buffers it is given, in order, and signals each one that
/// is done. Without a buffer it plays silence or drops what it hears.
class WaveQueue {
 public:
  WaveQueue(SoundDirection direction, AutoResetEvent& doneEvent)
      : direction_(direction), doneEvent_(doneEvent) {}
  ~WaveQueue() { Close(); }
  WaveQueue(const WaveQueue&) = delete;
  WaveQueue& operator=(const WaveQueue&) = delete;

  /// Starts opening the device; a name that no device has selects number 0. The sound server is
  /// not waited for: `opened` is told on this loop whether the device runs.
  void Open(std::string_view name, const WaveFormat& format, SoundStreamSlot::OpenedHandler opened);

  /// Stops the device and forgets the buffers that are not done. The sound library closes it later,
  /// on a thread of its own.
  void Close();

  bool IsOpen() const { return stream_.IsRunning(); }

  /// May be called from any thread, and before `Open`.
  void Submit(WaveHeader& header);

 private:
  void Transfer(std::span<uint8_t> samples);

  SoundDirection direction_;
  AutoResetEvent& doneEvent_;
  std::mutex mutex_;
  std::deque<WaveHeader*> pending_;
  size_t transferred_ = 0;  ///< Bytes of the oldest pending buffer.
  SoundStreamSlot stream_;
};

}  // namespace velafon
