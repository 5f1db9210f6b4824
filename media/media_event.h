#pragma once

#include "platform/ref.h"

namespace velafon {

enum MediaEventCode {
  MEDIA_EVENT_CLOSED = 0,
  MEDIA_EVENT_STARTED = 2,
  MEDIA_EVENT_STOPPED = 3,
  MEDIA_EVENT_CHANGED = 4,  ///< Sessions only: one of its receivers or senders started or stopped.
};

/// Hears from stream stages, RTP receivers and RTP senders.
class IMediaComponentListener {
 public:
  /// `component` serves to tell which of them speaks.
  virtual void OnComponentEvent(MediaEventCode event, const RefCounted& component) = 0;

 protected:
  ~IMediaComponentListener() = default;
};

}  // namespace velafon
