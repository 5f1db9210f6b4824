/*
 * Moves an object between stopped, started and closed, storing each new state before the listeners
 * hear of it, so that one that asks sees the new state.
 */
#include "media/media_object.h"

#include "core/name_table.h"

namespace velafon {
namespace {

MediaEventCode EventOf(MediaState state) {
  if (state == MediaState::kClosed) {
    return MEDIA_EVENT_CLOSED;
  }
  return state == MediaState::kStarted ? MEDIA_EVENT_STARTED : MEDIA_EVENT_STOPPED;
}

}  // namespace

bool MediaObject::Close() {
  const Ref self(this);
  if (IsStarted()) {
    Stop();
  }
  // Does nothing if a listener already closed the object during `Stop`, so the closing is told
  // once.
  Enter(MediaState::kClosed);
  return true;
}

std::string MediaObject::GetStateName(MediaState state) {
  static constexpr NamedCode kNames[] = {{MediaState::kStopped, "Stopped"},
                                         {MediaState::kStarted, "Started"},
                                         {MediaState::kClosed, "Closed"}};
  return NameOf(kNames, state);
}

bool MediaObject::Enter(MediaState state) {
  if (IsClosed()) {
    return false;
  }
  const Ref self(this);
  state_ = state;
  Notify(EventOf(state));
  return true;
}

}  // namespace velafon
