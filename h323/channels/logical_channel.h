#pragma once

#include <cstdint>
#include <string>

#include "asn1/view.h"
#include "core/last_error.h"
#include "core/listener_list.h"
#include "core/protocol.h"
#include "h323/h245/primitive.h"
#include "platform/ref.h"

namespace velafon {

class LogicalChannel;
class LogicalChannelManager;

enum class LogicalChannelState {
  kCreated,
  kAwaitingEstablishment,
  kActive,
  kAwaitingClose,
  kClosed,
};

/// kFailed is always followed by kClosed.
enum class LogicalChannelEvent { kClosed, kOpening, kOpened, kClosing, kFailed };

/// Bits by which channels are picked out; a mask matches a channel that has any of its bits.
enum LogicalChannelKind : uint32_t {
  kIncomingChannel = 1,
  kOutgoingChannel = 2,
  kAudioChannel = 4,
  kAnyChannel = 63,
};

enum class ChannelMediaType { kAudio = 1 };

class LogicalChannelListener {
 public:
  virtual void OnChannelEvent(LogicalChannelEvent event, LogicalChannel& channel) = 0;

 protected:
  ~LogicalChannelListener() = default;
};

/// One direction of one medium of a call, opened and closed over H.245. It speaks to the peer
/// through its manager.
class LogicalChannel : public RefCounted, public LastError {
 public:
  enum Error : uint32_t {
    kNoError,
    kInvalidState,
    kNotAttached,
    kAlreadyAttached,
    kDataTypeNotSupported,
    kNoMediaSession,
    kNoRTPChannel,
    kCapabilityRefused,
    kInternalError,
  };

  /// An outgoing channel's number goes back to the dispenser.
  ~LogicalChannel() override;

  /// Null until the channel is attached, and once it is closed.
  LogicalChannelManager* GetManager() const { return manager_; }
  bool SetLogicalChannelManager(LogicalChannelManager& manager);

  bool IsOutgoing() const { return id_.direction == ChannelDirection::kOutgoing; }
  uint32_t GetNumber() const { return id_.number; }
  ASN1View GetDataType() const { return dataType_; }
  virtual ChannelMediaType GetMediaType() const = 0;
  /// LogicalChannelKind bits.
  virtual uint32_t GetKind() const = 0;
  LogicalChannelState GetState() const { return state_; }
  static std::string GetStateName(LogicalChannelState state);

  virtual bool Open() = 0;
  /// Asks the peer, and is closed when it has answered.
  virtual void Close() = 0;
  /// Ends the channel without a word to the peer.
  virtual void CloseNow() = 0;
  /// True if the primitive was for this channel and has been dealt with.
  virtual bool OnPrimitive(const H245PrimitiveEvent& primitive) = 0;
  virtual void EnableMedia(bool on) = 0;

  void AddListener(LogicalChannelListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(LogicalChannelListener* listener) { return listeners_.Remove(listener); }

 protected:
  /// `callId` also names the call's media session.
  LogicalChannel(ProtocolId callId, LogicalChannelId id, ASN1ValuePtr dataType);

  ProtocolId GetCallId() const { return callId_; }
  bool IsAddressee(const H245PrimitiveEvent& primitive) const { return primitive.channel == id_; }
  void SetState(LogicalChannelState state);
  /// The last reference may be a listener's, so a caller that goes on afterwards holds its own.
  void Notify(LogicalChannelEvent event);
  /// Does nothing without a manager.
  void Send(H245PrimitiveCode code, ASN1ValuePtr value = nullptr);

 private:
  ProtocolId callId_;
  LogicalChannelId id_;
  ASN1ValuePtr dataType_;
  LogicalChannelManager* manager_ = nullptr;
  LogicalChannelState state_ = LogicalChannelState::kCreated;
  ListenerList<LogicalChannelListener> listeners_;
};

}  // namespace velafon
