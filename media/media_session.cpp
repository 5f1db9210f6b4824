/*
 * Runs the RTP receivers and senders of one call as a group over one socket pair, which is made
 * along with the first of them. Each endpoint reports back through `OnComponentEvent`, which
 * passes starts and stops on as a change of the session and takes closed endpoints out of the
 * lists.
 */
#include "media/media_session.h"

#include "media/audio_stream.h"
#include "media/multimedia_engine.h"
#include "media/rtp_socket_pair.h"

namespace velafon {

CMediaSession::CMediaSession(CMultimediaEngine& engine, uint32_t id) : engine_(engine), id_(id) {}

CMediaSession::~CMediaSession() {
  Close();
  for (const Ref<CRTPEndpoint>& endpoint : GetEndpoints()) {
    // Comes before the close, so that the closing event does not reach a session that is being
    // destroyed.
    endpoint->RemoveListener(this);
    // The endpoints hold a bare pointer to the socket pair, so they must let go of it before the
    // members are destroyed.
    endpoint->Close();
  }
}

void CMediaSession::SetMode(uint8_t mode) {
  mode_ = mode;
  for (const Ref<CRTPEndpoint>& endpoint : GetEndpoints()) {
    endpoint->SetMode(mode);
  }
}

bool CMediaSession::Start() {
  if (IsClosed()) {
    return false;
  }
  for (const Ref<CRTPEndpoint>& endpoint : GetEndpoints()) {
    // The result is not looked at: the session becomes started even if an endpoint has no codec
    // yet.
    endpoint->Start();
  }
  return Enter(MediaState::kStarted);
}

bool CMediaSession::Stop() {
  for (const Ref<CRTPEndpoint>& endpoint : GetEndpoints()) {
    endpoint->Stop();
  }
  Enter(MediaState::kStopped);
  return true;
}

template <typename Endpoint>
Ref<Endpoint> CMediaSession::Create(const Ref<IAudioDevice>& device,
                                    std::vector<Ref<Endpoint>>& list) {
  // A failed attempt leaves the pointer empty, so the next call tries again.
  if (!socketPair_) {
    socketPair_ = CRTPSocketPair::Create(id_);
  }
  if (!socketPair_) {
    return nullptr;
  }
  auto endpoint = MakeRef<Endpoint>();
  endpoint->SetMode(mode_);
  endpoint->SetSocketPair(*socketPair_);
  if (device) {
    endpoint->SetStream(device->CreateStream(*endpoint));
  }
  endpoint->AddListener(this);
  list.push_back(endpoint);
  return endpoint;
}

Ref<CRTPReceiver> CMediaSession::CreateReceiver() {
  return Create(engine_.GetPlaybackDevice(), receivers_);
}

Ref<CRTPSender> CMediaSession::CreateSender() {
  return Create(engine_.GetCaptureDevice(), senders_);
}

Ref<CRTPReceiver> CMediaSession::GetReceiver() const {
  return receivers_.empty() ? nullptr : receivers_.front();
}

Ref<CRTPSender> CMediaSession::GetSender() const {
  return senders_.empty() ? nullptr : senders_.front();
}

std::vector<Ref<CRTPEndpoint>> CMediaSession::GetEndpoints() const {
  std::vector<Ref<CRTPEndpoint>> endpoints(receivers_.begin(), receivers_.end());
  endpoints.insert(endpoints.end(), senders_.begin(), senders_.end());
  return endpoints;
}

void CMediaSession::Enable(const Ref<CRTPEndpoint>& endpoint, bool on) {
  if (!endpoint) {
    return;
  }
  if (!on) {
    endpoint->Stop();
  } else if (!IsClosed() && endpoint->Start()) {
    // The listeners are told even when the session was already started, as `Enter` does not
    // compare the states.
    Enter(MediaState::kStarted);
  }
}

void CMediaSession::Notify(MediaEventCode event) {
  listeners_.Notify(&IMediaSessionListener::OnMediaSessionEvent, event, *this);
}

void CMediaSession::OnComponentEvent(MediaEventCode event, const RefCounted& component) {
  if (event != MEDIA_EVENT_CLOSED) {
    const Ref self(this);
    Notify(MEDIA_EVENT_CHANGED);
    return;
  }
  // A closed endpoint has no more to say, so it need not be told to forget its listener.
  const auto isClosedOne = [&component](const auto& entry) { return entry.Get() == &component; };
  // The endpoint outlives the loss of this reference, as its `Close` holds one of its own until
  // the listeners have been told.
  std::erase_if(receivers_, isClosedOne);
  std::erase_if(senders_, isClosedOne);
}

}  // namespace velafon
