/*
 * Keeps the two audio devices and the list of call sessions, and carries out operations that name
 * a session by its identifier. `FindSession` looks the session up, `ReceiverOf` or `SenderOf`
 * picks an endpoint, and `Ask`, `Tell` or `TellEndpoint` makes the call and deals with a missing
 * object. Sessions and devices leave the engine through their closing events, not in the code that
 * closes them. `Initialize` should come before receivers and senders are created, as an endpoint
 * made without a device gets no stream.
 */
#include "media/multimedia_engine.h"

#include <algorithm>
#include <functional>

#include "core/options.h"
#include "media/codec_list.h"
#include "media/sound_in_device.h"
#include "media/sound_out_device.h"
#include "media/wave_in_device.h"
#include "media/wave_out_device.h"

namespace velafon {
namespace {

// Gives the shared base type, so that the same `CRTPEndpoint` members serve both directions. No
// session and no receiver both come out as null.
Ref<CRTPEndpoint> ReceiverOf(const Ref<CMediaSession>& session) {
  return session ? session->GetReceiver() : nullptr;
}

Ref<CRTPEndpoint> SenderOf(const Ref<CMediaSession>& session) {
  return session ? session->GetSender() : nullptr;
}

/// The answer of `object`, or the type's empty value when there is no object.
template <typename T, typename Question>
auto Ask(const Ref<T>& object, Question question) {
  using Answer = std::invoke_result_t<Question, T&>;
  // The empty value follows from the question's return type: false for `IsStarted`, the empty
  // address for `GetLocalAddress`, null for `CreateReceiver`.
  return object ? std::invoke(question, *object) : Answer();
}

/// Calls `object` if there is one, and tells whether there was.
template <typename T, typename Operation, typename... Arguments>
bool Tell(const Ref<T>& object, Operation operation, const Arguments&... arguments) {
  if (object) {
    // Whatever the operation returns is dropped, so true means that the object was there, not that
    // the operation succeeded.
    std::invoke(operation, *object, arguments...);
  }
  return static_cast<bool>(object);
}

/// Calls the session's receiver or sender if it has one, and tells whether there is a session.
template <typename Select, typename... Call>
bool TellEndpoint(const Ref<CMediaSession>& session, Select select, const Call&... call) {
  // With a session but no receiver, `SetReceiverCodec` calls nothing and still gives true; with no
  // session it gives false.
  Tell(select(session), call...);
  return static_cast<bool>(session);
}

}  // namespace

CMultimediaEngine::CMultimediaEngine() {
  // What the audio threads and `Shutdown` use is built first, so that it is destroyed last.
  GetOptions();
  GetCodecList();
  GetSoundSystem();
}

CMultimediaEngine::~CMultimediaEngine() {
  Shutdown();
  // `Shutdown` returns early unless the engine is initialized, but sessions can be created without
  // that, so they are closed here in either case.
  CloseAllSessions();
}

bool CMultimediaEngine::Initialize() {
  // A repeated call keeps the present devices. Changed options count only after a `Shutdown` and a
  // new `Initialize`.
  if (initialized_) {
    return true;
  }
  GetCodecList().LoadPreferences();
  const Options& options = GetOptions();
  if (options.UseDirectSound) {
    captureDevice_ = MakeRef<CSoundInDevice>(options.AudioRecording);
    playbackDevice_ = MakeRef<CSoundOutDevice>(options.AudioPlayback);
  } else {
    captureDevice_ = MakeRef<CWaveInDevice>(options.AudioRecording);
    playbackDevice_ = MakeRef<CWaveOutDevice>(options.AudioPlayback);
  }
  // `OnDeviceEvent` is what clears the device pointers, so the engine must listen from the start.
  captureDevice_->AddListener(this);
  playbackDevice_->AddListener(this);
  initialized_ = true;
  return true;
}

bool CMultimediaEngine::Shutdown() {
  if (!initialized_) {
    return true;
  }
  // Comes first, so that started sessions stop their endpoints while the devices are still open.
  CloseAllSessions();
  // The getter returns a reference of its own, which matters here: closing clears `captureDevice_`
  // through `OnDeviceEvent` while the call on the device is still running.
  Tell(GetCaptureDevice(), &IAudioDevice::Close);
  Tell(GetPlaybackDevice(), &IAudioDevice::Close);
  initialized_ = false;
  // The flag is already cleared, so a failed save is reported once and another `Shutdown` does not
  // repeat it.
  return GetCodecList().SavePreferences();
}

void CMultimediaEngine::CloseAllSessions() {
  // Walks a copy, because each closing session is erased from `sessions_` by
  // `OnMediaSessionEvent`, which would invalidate a loop over the list itself.
  for (const Ref<CMediaSession>& session : GetSessions()) {
    session->Close();
  }
}

std::vector<std::string> CMultimediaEngine::GetDeviceNames(AudioDeviceType type,
                                                           const SoundDeviceNames& names) {
  switch (type) {
    case AudioDeviceType::kWaveCapture:
      return GetWaveDeviceNames(names.capture);
    case AudioDeviceType::kWavePlayback:
      return GetWaveDeviceNames(names.playback);
    case AudioDeviceType::kDirectSoundCapture:
      return names.capture;
    case AudioDeviceType::kDirectSoundPlayback:
      return names.playback;
  }
  // Reached only by a value outside the enumeration.
  return {};
}

bool CMultimediaEngine::IsConferenceMode() {
  return GetOptions().EnableConferenceMode;
}

bool CMultimediaEngine::SendDTMFTone(char key) {
  // The tone for the user has no part in the answer, which comes from the capture device alone.
  Tell(playbackDevice_, &IAudioDevice::PlayTone, key);
  return captureDevice_ && captureDevice_->PlayTone(key);
}

Ref<CMediaSession> CMultimediaEngine::CreateSession(uint32_t id) {
  auto session = MakeRef<CMediaSession>(*this, id);
  session->AddListener(this);
  // The list keeps the session alive until its closing event removes it, even if the caller drops
  // the result.
  sessions_.push_back(session);
  return session;
}

Ref<CMediaSession> CMultimediaEngine::FindSession(uint32_t id) const {
  // New sessions are appended, so if two had the same identifier, the older one would be found.
  const auto found = std::ranges::find(sessions_, id, &CMediaSession::GetId);
  return found == sessions_.end() ? nullptr : *found;
}

bool CMultimediaEngine::IsAnySessionStarted() const {
  return std::ranges::any_of(sessions_, &CMediaSession::IsStarted);
}

void CMultimediaEngine::ReleaseCallSession(uint32_t id) {
  if (const Ref<CMediaSession> session = FindSession(id)) {
    // `Close` stops only a session whose state is started. This call stops the endpoints in any
    // state, such as one that was started directly.
    session->Stop();
    session->Close();
  }
}

bool CMultimediaEngine::CreateReceiver(uint32_t id) {
  return static_cast<bool>(Ask(FindSession(id), &CMediaSession::CreateReceiver));
}

bool CMultimediaEngine::CreateSender(uint32_t id) {
  return static_cast<bool>(Ask(FindSession(id), &CMediaSession::CreateSender));
}

bool CMultimediaEngine::SetReceiverCodec(uint32_t id, const CodecInfo& codec) {
  // The endpoint keeps the address of `codec`, so the object must outlive that use. It is passed
  // by reference all the way and no copy is made.
  return TellEndpoint(FindSession(id), &ReceiverOf, &CRTPEndpoint::SetCodec, codec);
}

bool CMultimediaEngine::SetSenderCodec(uint32_t id, const CodecInfo& codec) {
  return TellEndpoint(FindSession(id), &SenderOf, &CRTPEndpoint::SetCodec, codec);
}

bool CMultimediaEngine::CloseReceiver(uint32_t id) {
  // The endpoint's closing event takes it out of the session, so if there is another receiver, it
  // becomes the one that `ReceiverOf` finds.
  return TellEndpoint(FindSession(id), &ReceiverOf, &CRTPEndpoint::Close);
}

bool CMultimediaEngine::CloseSender(uint32_t id) {
  return TellEndpoint(FindSession(id), &SenderOf, &CRTPEndpoint::Close);
}

bool CMultimediaEngine::HasReceiver(uint32_t id) const {
  return static_cast<bool>(ReceiverOf(FindSession(id)));
}

bool CMultimediaEngine::HasSender(uint32_t id) const {
  return static_cast<bool>(SenderOf(FindSession(id)));
}

bool CMultimediaEngine::StartSession(uint32_t id) {
  return Tell(FindSession(id), &CMediaSession::Start);
}

bool CMultimediaEngine::StopSession(uint32_t id) {
  return Tell(FindSession(id), &CMediaSession::Stop);
}

bool CMultimediaEngine::EnableReceiver(uint32_t id, bool on) {
  return Tell(FindSession(id), &CMediaSession::EnableReceiver, on);
}

bool CMultimediaEngine::EnableSender(uint32_t id, bool on) {
  return Tell(FindSession(id), &CMediaSession::EnableSender, on);
}

bool CMultimediaEngine::IsReceiverStarted(uint32_t id) const {
  return Ask(ReceiverOf(FindSession(id)), &CRTPEndpoint::IsStarted);
}

bool CMultimediaEngine::IsSenderStarted(uint32_t id) const {
  return Ask(SenderOf(FindSession(id)), &CRTPEndpoint::IsStarted);
}

IPAddressPort CMultimediaEngine::GetReceiverLocalAddress(uint32_t id) const {
  return Ask(ReceiverOf(FindSession(id)), &CRTPEndpoint::GetLocalAddress);
}

IPAddressPort CMultimediaEngine::GetSenderLocalAddress(uint32_t id) const {
  return Ask(SenderOf(FindSession(id)), &CRTPEndpoint::GetLocalAddress);
}

IPAddressPort CMultimediaEngine::GetReceiverLocalControlAddress(uint32_t id) const {
  return Ask(ReceiverOf(FindSession(id)), &CRTPEndpoint::GetLocalControlAddress);
}

IPAddressPort CMultimediaEngine::GetSenderLocalControlAddress(uint32_t id) const {
  return Ask(SenderOf(FindSession(id)), &CRTPEndpoint::GetLocalControlAddress);
}

bool CMultimediaEngine::SetReceiverRemoteAddress(uint32_t id, const IPAddressPort& address) {
  // The receiver and sender of a session share one socket pair, so this reaches the same pair as
  // `SetSenderRemoteAddress`.
  return TellEndpoint(FindSession(id), &ReceiverOf, &CRTPEndpoint::SetRemoteAddress, address);
}

bool CMultimediaEngine::SetReceiverRemoteControlAddress(uint32_t id, const IPAddressPort& address) {
  return TellEndpoint(FindSession(id), &ReceiverOf, &CRTPEndpoint::SetRemoteControlAddress,
                      address);
}

bool CMultimediaEngine::SetSenderRemoteAddress(uint32_t id, const IPAddressPort& address) {
  return TellEndpoint(FindSession(id), &SenderOf, &CRTPEndpoint::SetRemoteAddress, address);
}

bool CMultimediaEngine::SetSenderRemoteControlAddress(uint32_t id, const IPAddressPort& address) {
  return TellEndpoint(FindSession(id), &SenderOf, &CRTPEndpoint::SetRemoteControlAddress, address);
}

bool CMultimediaEngine::SetSenderSourceAddress(uint32_t id, uint32_t address) {
  return TellEndpoint(FindSession(id), &SenderOf, &CRTPEndpoint::SetSourceAddress, address);
}

void CMultimediaEngine::OnMediaSessionEvent(MediaEventCode event, CMediaSession& session) {
  if (event == MEDIA_EVENT_CLOSED) {
    session.RemoveListener(this);
    // This may drop the last listed reference, but `MediaObject::Enter` holds one until the
    // notification is over.
    std::erase(sessions_, &session);
  }
}

void CMultimediaEngine::OnDeviceEvent(MediaEventCode event, IAudioDevice& device) {
  if (event == MEDIA_EVENT_CLOSED) {
    // The engine listens to its two devices only, so one that is not the capture device must be
    // the playback device.
    device.RemoveListener(this);
    (captureDevice_ == &device ? captureDevice_ : playbackDevice_) = nullptr;
  }
}

CMultimediaEngine& GetMultimediaEngine() {
  // Built on the first call and destroyed at program exit, when the destructor shuts down what is
  // still open.
  static CMultimediaEngine engine;
  return engine;
}

}  // namespace velafon
