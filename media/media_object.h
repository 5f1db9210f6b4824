#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "media/media_event.h"

namespace velafon {

enum class MediaState : uint32_t { kStopped, kStarted, kClosed };

/// The life that devices, stream stages and sessions share: started and stopped any number of
/// times, then closed for good. Only the state may be read from another thread.
class MediaObject : public RefCounted {
 public:
  /// Fails once the object is closed.
  virtual bool Start() = 0;
  virtual bool Stop() = 0;
  bool Close();

  MediaState GetState() const { return state_; }
  bool IsStarted() const { return state_ == MediaState::kStarted; }
  bool IsClosed() const { return state_ == MediaState::kClosed; }
  static std::string GetStateName(MediaState state);

 protected:
  /// Changes the state and tells the listeners. False, and nothing happens, when closed.
  bool Enter(MediaState state);

  virtual void Notify(MediaEventCode event) = 0;

 private:
  std::atomic<MediaState> state_ = MediaState::kStopped;
};

}  // namespace velafon
