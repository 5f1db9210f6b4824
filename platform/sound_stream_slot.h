#pragma once

// A device's stream, opened and closed on the sound worker while its owner goes on.

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/sound_system.h"

namespace velafon {

/// Lets a sound callback reach its owner only while the owner wants it, so that the owner can let
/// go of a stream at once, while the stream is still being closed.
class SoundCallbackGate {
 public:
  /// A callback that runs `callback` until `Close`. Each call of `Open` makes a new one.
  SoundCallback Open(SoundCallback callback);
  /// Waits for a callback that is running, which does not wait for the sound server.
  void Close();

 private:
  struct State {
    std::mutex mutex;
    bool open = true;
  };
  std::shared_ptr<State> state_;
};

/// The stream of a device that its owner opens and closes without waiting for the sound server:
/// both happen on the sound worker, in the order asked, so a device is never open twice.
class SoundStreamSlot {
 public:
  /// Told on the loop that asked for the stream whether it runs, unless it was closed first.
  using OpenedHandler = std::function<void(bool running)>;

  SoundStreamSlot() = default;
  ~SoundStreamSlot() { Close(); }
  SoundStreamSlot(const SoundStreamSlot&) = delete;
  SoundStreamSlot& operator=(const SoundStreamSlot&) = delete;

  /// Closes the stream before, then starts opening the named device (see `OpenSoundStream`). The
  /// callback runs once the device does. Without a current loop nobody is told. Without a sound
  /// worker the device is not opened, as when it cannot be.
  void Open(SoundDirection direction, std::string_view name, const WaveFormat& format,
            SoundCallback callback, OpenedHandler opened);
  /// The callback stops at once; the stream, open or still being opened, is closed on the worker.
  void Close();

  /// False while the device is being opened, and when it could not be.
  bool IsRunning() const;

 private:
  struct Opening {
    bool IsWanted() {
      const std::scoped_lock lock(mutex);
      return wanted;
    }

    std::mutex mutex;
    bool wanted = true;
    std::unique_ptr<SoundStream> stream;
  };

  SoundCallbackGate gate_;
  std::shared_ptr<Opening> opening_;
};

}  // namespace velafon
