#pragma once

#include <atomic>
#include <string>

#include "core/ip_address_port.h"
#include "core/listener_list.h"
#include "media/codec_info.h"
#include "media/media_event.h"

namespace velafon {

class CRTPSocketPair;
class IAudioStream;

enum class RTPState : uint32_t { kCreated, kClosed };

/// What an RTP receiver and an RTP sender share: a stream stage, a codec and the session's sockets.
/// Without a stage, as after `Close`, it cannot be given a codec or started.
class CRTPEndpoint : public RefCounted {
 public:
  /// The pair must last until `Close`.
  void SetSocketPair(CRTPSocketPair& pair) { socketPair_ = &pair; }

  /// 0.0.0.0 with port 0 when there is no socket pair.
  IPAddressPort GetLocalAddress() const;
  IPAddressPort GetLocalControlAddress() const;
  void SetRemoteAddress(const IPAddressPort& address);
  void SetRemoteControlAddress(const IPAddressPort& address);
  /// See `CRTPSocketPair::SetSourceAddress`.
  void SetSourceAddress(uint32_t address);

  /// Not 0 when the peer is a Velafon too, which allows the sender longer packets.
  void SetMode(uint8_t mode) { mode_ = mode; }

  void SetStream(Ref<IAudioStream> stream);
  void DetachStream();

  /// False when the stage cannot take the codec. Packets have the codec's own length; a sender can
  /// be given shorter ones.
  bool SetCodec(const CodecInfo& codec);
  const CodecInfo* GetCodec() const { return codec_; }

  /// Fails without a codec.
  bool Start();
  bool Stop();
  bool Close();
  bool IsStarted() const;

  RTPState GetState() const { return state_; }
  static std::string GetStateName(RTPState state);

  void AddListener(IMediaComponentListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(IMediaComponentListener* listener) { return listeners_.Remove(listener); }

 protected:
  CRTPEndpoint();
  ~CRTPEndpoint() override;

  CRTPSocketPair* GetSocketPair() const { return socketPair_; }
  uint8_t GetMode() const { return mode_; }

  /// The codec that the stage is using. Unlike `GetCodec` it changes under the device lock, so the
  /// audio thread never pairs one codec's payload type with another's octets.
  const CodecInfo* GetStreamCodec() const;

 private:
  void Notify(MediaEventCode event);

  CRTPSocketPair* socketPair_ = nullptr;
  std::atomic<uint8_t> mode_ = 0;
  Ref<IAudioStream> stream_;
  const CodecInfo* codec_ = nullptr;
  RTPState state_ = RTPState::kCreated;
  ListenerList<IMediaComponentListener> listeners_;
};

}  // namespace velafon
