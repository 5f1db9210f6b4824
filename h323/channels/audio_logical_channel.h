#pragma once

#include <cstdint>
#include <string>

#include "core/ip_address_port.h"
#include "core/log.h"
#include "h323/channels/logical_channel.h"
#include "h323/timer_holder.h"
#include "media/media_session.h"

namespace velafon {

/// What the two audio channels share: an RTP receiver or sender in the call's media session, and a
/// close that waits only so long for the peer.
class AudioLogicalChannel : public LogicalChannel, private TimerListener {
 public:
  ~AudioLogicalChannel() override { ReleaseMedia(); }

  ChannelMediaType GetMediaType() const override { return ChannelMediaType::kAudio; }
  uint32_t GetKind() const override {
    return kAudioChannel | (IsOutgoing() ? kOutgoingChannel : kIncomingChannel);
  }

  void Close() override;
  void CloseNow() override;
  void EnableMedia(bool on) override;

 protected:
  /// The primary audio session (H.225.0 clause 6.2).
  static constexpr uint32_t kAudioSessionID = 1;

  using LogicalChannel::LogicalChannel;

  virtual void SendCloseRequest() = 0;

  /// Null if the call has none and can get none.
  Ref<CMediaSession> GetMediaSession() const;
  CRTPEndpoint* GetEndpoint() const { return endpoint_.Get(); }
  void SetEndpoint(Ref<CRTPEndpoint> endpoint) { endpoint_ = std::move(endpoint); }
  /// Where the peer reaches one of the endpoint's sockets.
  IPAddressPort Announced(IPAddressPort socketAddress) const;

  void Activate();
  void FailAndClose();
  /// Gives a close that would otherwise wait for the peer without a limit one after all.
  void LimitCloseWait(uint32_t timeoutMs);

  LogStream LogLine(LogLevel level = LogLevel::kInfo) const;
  /// The data type's name with its markup.
  std::string GetLogName() const;
  void LogMediaAddress(IPAddressPort address) const;
  void LogControlAddress(std::string_view label, IPAddressPort address) const;
  void LogClosed() const;

 private:
  void OnTimerEvent(TimerEventCode code, Timer* timer, uint32_t lateness) override;
  void StartCloseTimer(uint32_t timeoutMs);
  void ReleaseMedia();

  const char* GetDirectionWord() const { return IsOutgoing() ? "outgoing" : "incoming"; }
  const char* GetTitle() const {
    return IsOutgoing() ? "Outgoing Logical Channel" : "Incoming Logical Channel";
  }

  Ref<CRTPEndpoint> endpoint_;
  TimerHolder closeTimer_{*this};
};

}  // namespace velafon
