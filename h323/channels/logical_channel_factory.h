#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "h323/channels/logical_channel.h"

namespace velafon {

class LogicalChannelFactory;

enum class LogicalChannelFactoryEvent { kClosed };

class LogicalChannelFactoryListener {
 public:
  virtual void OnFactoryEvent(LogicalChannelFactoryEvent event, LogicalChannelFactory& factory) = 0;

 protected:
  ~LogicalChannelFactoryListener() = default;
};

/// Makes the channels for some of H.245's data types. A failure gives null and sets the last error.
class LogicalChannelFactory : public RefCounted, public LastError {
 public:
  virtual std::string GetName() const = 0;
  virtual bool IsDataTypeSupported(ASN1View dataType, ChannelDirection direction) const = 0;

  /// `request` is the peer's forwardLogicalChannelParameters.
  virtual Ref<LogicalChannel> CreateIncoming(ProtocolId callId, uint32_t number,
                                             ASN1View request) = 0;
  virtual Ref<LogicalChannel> CreateOutgoing(ProtocolId callId, ASN1View dataType) = 0;

  /// Takes the factory out of the manager's list.
  void Close() {
    if (!std::exchange(closed_, true)) {
      const Ref self(this);
      listeners_.Notify(&LogicalChannelFactoryListener::OnFactoryEvent,
                        LogicalChannelFactoryEvent::kClosed, *this);
    }
  }

  void AddListener(LogicalChannelFactoryListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(LogicalChannelFactoryListener* listener) {
    return listeners_.Remove(listener);
  }

 protected:
  using LastError::LastError;

 private:
  bool closed_ = false;
  ListenerList<LogicalChannelFactoryListener> listeners_;
};

}  // namespace velafon
