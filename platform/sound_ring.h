#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "platform/auto_reset_event.h"
#include "platform/bytes.h"
#include "platform/sound_stream_slot.h"

namespace velafon {

/// Whether the ring-buffer devices can be used: the host has a capture and a playback device.
bool IsDirectSoundAvailable(const SoundDeviceNames& names);

/// A sound device that plays or records round and round in one buffer, and signals each time its
/// cursor passes a notification position.
class SoundRing {
 public:
  SoundRing(SoundDirection direction, size_t size, std::vector<size_t> notificationPositions,
            AutoResetEvent& notification);
  ~SoundRing() { Stop(); }
  SoundRing(const SoundRing&) = delete;
  SoundRing& operator=(const SoundRing&) = delete;

  /// Starts opening the device at offset 0 of a silent ring; a name that no device has selects the
  /// default device. The sound server is not waited for: `opened` is told on this loop whether the
  /// device runs.
  void Start(std::string_view name, const WaveFormat& format,
             SoundStreamSlot::OpenedHandler opened);
  /// The ring is the caller's again at once; the sound library closes the device later.
  void Stop();

  /// The next byte that the device will play or record. What lies behind it is the caller's.
  size_t GetCursor() const;

  /// The region must end at or before the end of the ring.
  void Read(size_t offset, std::span<uint8_t> region) const;
  void Write(size_t offset, ByteView region);

 private:
  void Transfer(std::span<uint8_t> samples);

  SoundDirection direction_;
  std::vector<size_t> notificationPositions_;
  AutoResetEvent& notification_;
  mutable std::mutex mutex_;
  Bytes ring_;
  size_t cursor_ = 0;
  SoundStreamSlot stream_;
};

}  // namespace velafon
