#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "h323/channels/logical_channel.h"

namespace velafon {

enum class LogicalChannelManagerState {
  kAwaitingControlChannel,
  kOperational,
  kClosingChannels,
  kClosed,
};

struct LogicalChannelManagerEvent {
  enum Code { kClosed, kOperational, kSendPrimitive, kChannelOpened, kNoChannelLeft };

  Code code;
  /// With kChannelOpened.
  LogicalChannel* channel = nullptr;
  /// With kSendPrimitive. The listener that sends it moves it out.
  H245PrimitivePtr primitive = nullptr;
};

class LogicalChannelManagerListener {
 public:
  virtual void OnManagerEvent(LogicalChannelManagerEvent& event) = 0;

 protected:
  ~LogicalChannelManagerListener() = default;
};

/// The logical channels of one call. It makes those that the peer opens, and carries primitives
/// between the channels and the call.
class LogicalChannelManager final : public RefCounted,
                                    public LastError,
                                    private LogicalChannelListener {
 public:
  enum Error : uint32_t { kNoError, kInvalidState, kInvalidParameter };

  /// Each holds a receiver and its buffers, and a peer could ask for 65535.
  static constexpr size_t kMaxIncomingChannels = 16;

  explicit LogicalChannelManager(ProtocolId callId);
  ~LogicalChannelManager() override { Close(); }

  LogicalChannelManagerState GetState() const { return state_; }
  static std::string GetStateName(LogicalChannelManagerState state);

  /// Both take a mask of LogicalChannelKind bits.
  size_t GetChannelCount(uint32_t mask) const { return GetChannels(mask).size(); }
  std::vector<Ref<LogicalChannel>> GetChannels(uint32_t mask) const;
  /// The first open channel on which the peer sends audio, or null.
  Ref<LogicalChannel> FindActiveIncomingAudio() const;

  /// Only while operational. The channel leaves again when it is closed.
  bool AttachChannel(const Ref<LogicalChannel>& channel);
  /// The H.245 start-up is over. Until then the peer's channels are rejected.
  bool ControlChannelReady();

  /// The phone's own address as the call's peer reaches it, which the channels announce for their
  /// sockets. 0 until the call sets it; the channels then announce the first local address.
  void SetAnnouncedAddress(uint32_t address) { announcedAddress_ = address; }
  uint32_t GetAnnouncedAddress() const { return announcedAddress_; }

  /// True if the primitive concerns channels and has been dealt with.
  bool OnPrimitive(const H245PrimitiveEvent& primitive);
  void SendPrimitive(H245PrimitivePtr primitive);

  /// Has every channel closed with the peer; kNoChannelLeft follows.
  void CloseChannels();
  /// Ends the channels at once, and the manager with them.
  void Close();

  void AddListener(LogicalChannelManagerListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(LogicalChannelManagerListener* listener) {
    return listeners_.Remove(listener);
  }

 private:
  void OnChannelEvent(LogicalChannelEvent event, LogicalChannel& channel) override;

  bool OnEstablishIndication(const H245PrimitiveEvent& indication);
  Ref<LogicalChannel> CreateIncomingChannel(const H245PrimitiveEvent& indication) const;
  void RejectChannel(LogicalChannelId id);
  bool FailInState(std::string_view operation);
  void Notify(LogicalChannelManagerEvent event);

  ProtocolId callId_;
  LogicalChannelManagerState state_ = LogicalChannelManagerState::kAwaitingControlChannel;
  std::vector<Ref<LogicalChannel>> channels_;
  ListenerList<LogicalChannelManagerListener> listeners_;
  uint32_t announcedAddress_ = 0;
};

}  // namespace velafon
