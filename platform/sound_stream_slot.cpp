/*
 * Opens and closes a sound stream on a worker, so that the owner does not wait for the sound
 * server. Each Open creates a shared Opening, which the job and the owner both hold; Close marks
 * it unwanted, and whichever side then has the stream disposes of it. A gate around the callback
 * cuts off samples at once, even though the device closes later.
 */
#include "platform/sound_stream_slot.h"

#include <string>
#include <utility>

#include "platform/message_loop.h"
#include "platform/sound_worker.h"

namespace velafon {

void SoundStreamSlot::Open(SoundDirection direction, std::string_view name,
                           const WaveFormat& format, SoundCallback callback, OpenedHandler opened) {
  Close();
  opening_ = std::make_shared<Opening>();
  // The outcome is posted to the loop of the thread that calls Open. Without a loop `opened` is
  // not called, and IsRunning has to be asked.
  MessageLoop* loop = MessageLoop::Exists() ? &MessageLoop::Current() : nullptr;
  const auto tell = [opening = opening_, loop, opened = std::move(opened)](bool running) {
    if (loop != nullptr) {
      loop->Post([opening, running, opened] {
        // Asked again on the loop, since Close may have come between the post and its turn.
        if (opening->IsWanted()) {
          opened(running);
        }
      });
    }
  };
  const bool queued =
      RunOnSoundWorker([opening = opening_, direction, name = std::string(name), format,
                        callback = gate_.Open(std::move(callback)), tell]() mutable {
        if (!opening->IsWanted()) {
          return;
        }
        // Opened without the lock, so that Close need not wait for a slow device.
        std::unique_ptr<SoundStream> stream =
            OpenSoundStream(direction, name, format, std::move(callback));
        const std::scoped_lock lock(opening->mutex);
        if (!opening->wanted) {
          return;  // Closed meanwhile; the stream goes with the job, here on the worker.
        }
        const bool running = stream != nullptr;
        opening->stream = std::move(stream);
        // Told under the lock: once `Close` has the lock, nothing more reaches its owner or loop.
        tell(running);
      });
  if (!queued) {
    tell(false);
  }
}

bool SoundStreamSlot::IsRunning() const {
  if (!opening_) {
    return false;
  }
  const std::scoped_lock lock(opening_->mutex);
  return opening_->stream != nullptr;
}

void SoundStreamSlot::Close() {
  // Comes first, so that no samples reach the owner while the stream is being handed over.
  gate_.Close();
  if (opening_) {
    std::unique_ptr<SoundStream> stream;
    {
      const std::scoped_lock lock(opening_->mutex);
      opening_->wanted = false;
      // Null if the worker has not finished opening; it then finds `wanted` false and drops its
      // stream itself.
      stream = std::move(opening_->stream);
    }
    CloseSoundStreamLater(std::move(stream));
    opening_.reset();
  }
}

SoundCallback SoundCallbackGate::Open(SoundCallback callback) {
  // A new state for each opening: a late callback of an earlier stream still sees its own closed
  // state.
  state_ = std::make_shared<State>();
  return [state = state_, callback = std::move(callback)](std::span<uint8_t> samples) {
    // Held during the callback, so Close returns only after a call under way has ended, and the
    // owner may then free what the callback uses.
    const std::scoped_lock lock(state->mutex);
    if (state->open) {
      callback(samples);
    }
  };
}

void SoundCallbackGate::Close() {
  if (state_) {
    const std::scoped_lock lock(state_->mutex);
    state_->open = false;
  }
}

}  // namespace velafon
