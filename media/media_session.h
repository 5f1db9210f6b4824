#pragma once

#include <memory>
#include <vector>

#include "core/listener_list.h"
#include "media/media_object.h"
#include "media/rtp_receiver.h"
#include "media/rtp_sender.h"

namespace velafon {

class CMediaSession;
class CMultimediaEngine;
class IAudioDevice;

class IMediaSessionListener {
 public:
  virtual void OnMediaSessionEvent(MediaEventCode event, CMediaSession& session) = 0;

 protected:
  ~IMediaSessionListener() = default;
};

/// The media of one call: its RTP receivers and senders and the one socket pair they share. They
/// leave it when they are closed, and it closes those that remain when it is destroyed.
class CMediaSession final : public MediaObject, private IMediaComponentListener {
 public:
  CMediaSession(CMultimediaEngine& engine, uint32_t id);
  ~CMediaSession() override;

  /// The call's protocol identifier.
  uint32_t GetId() const { return id_; }

  /// For the receivers and senders that exist and those to come; see `CRTPEndpoint::SetMode`.
  void SetMode(uint8_t mode);

  bool Start() override;
  bool Stop() override;

  /// None when no pair of ports is free.
  Ref<CRTPReceiver> CreateReceiver();
  Ref<CRTPSender> CreateSender();

  std::vector<Ref<CRTPReceiver>> GetReceivers() const { return receivers_; }
  std::vector<Ref<CRTPSender>> GetSenders() const { return senders_; }

  /// The first one, or none.
  Ref<CRTPReceiver> GetReceiver() const;
  Ref<CRTPSender> GetSender() const;

  /// Starting a direction makes the session started; stopping one leaves its state alone.
  void EnableReceiver(bool on) { Enable(GetReceiver(), on); }
  void EnableSender(bool on) { Enable(GetSender(), on); }

  void AddListener(IMediaSessionListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(IMediaSessionListener* listener) { return listeners_.Remove(listener); }

 private:
  template <typename Endpoint>
  Ref<Endpoint> Create(const Ref<IAudioDevice>& device, std::vector<Ref<Endpoint>>& list);

  /// The receivers, then the senders. A copy, as their listeners may change the lists.
  std::vector<Ref<CRTPEndpoint>> GetEndpoints() const;

  void Enable(const Ref<CRTPEndpoint>& endpoint, bool on);
  void Notify(MediaEventCode event) override;
  void OnComponentEvent(MediaEventCode event, const RefCounted& component) override;

  CMultimediaEngine& engine_;
  uint32_t id_;
  uint8_t mode_ = 0;
  std::unique_ptr<CRTPSocketPair> socketPair_;
  std::vector<Ref<CRTPReceiver>> receivers_;
  std::vector<Ref<CRTPSender>> senders_;
  ListenerList<IMediaSessionListener> listeners_;
};

}  // namespace velafon
