#pragma once

#include <string>
#include <vector>

#include "core/subsystem_registry.h"
#include "media/audio_device.h"
#include "media/media_session.h"
#include "platform/sound_system.h"

namespace velafon {

enum class AudioDeviceType {
  kWaveCapture,
  kWavePlayback,
  kDirectSoundCapture,
  kDirectSoundPlayback
};

/// The phone's sound: the microphone, the speaker and one media session for each call. It is used
/// on the user-interface thread only.
///
/// A session is named by its call's protocol identifier. An operation on a session that does not
/// exist gives false or the empty address; one on a receiver or sender that the session does not
/// have does nothing.
class CMultimediaEngine final : private IMediaSessionListener, private IAudioDeviceListener {
 public:
  CMultimediaEngine();
  ~CMultimediaEngine();
  CMultimediaEngine(const CMultimediaEngine&) = delete;
  CMultimediaEngine& operator=(const CMultimediaEngine&) = delete;

  /// Loads the codec preferences and chooses the devices that the options name. No hardware is
  /// opened until a call has sound.
  bool Initialize();

  /// Closes every session and both devices. False when the codec preferences cannot be saved.
  bool Shutdown();

  /// Of that kind, from what the sound system named.
  static std::vector<std::string> GetDeviceNames(AudioDeviceType type,
                                                 const SoundDeviceNames& names);
  /// The same, asking the sound system, which may make the caller wait.
  static std::vector<std::string> GetDeviceNames(AudioDeviceType type) {
    return GetDeviceNames(type, ReadSoundDeviceNames());
  }
  static bool IsConferenceMode();

  /// Plays the key's tone to the user and to the peers; true when the peers will hear it.
  bool SendDTMFTone(char key);

  Ref<IAudioDevice> GetCaptureDevice() const { return captureDevice_; }
  Ref<IAudioDevice> GetPlaybackDevice() const { return playbackDevice_; }

  Ref<CMediaSession> CreateSession(uint32_t id);
  Ref<CMediaSession> FindSession(uint32_t id) const;
  size_t GetSessionCount() const { return sessions_.size(); }
  std::vector<Ref<CMediaSession>> GetSessions() const { return sessions_; }
  bool IsAnySessionStarted() const;

  /// For a call's constructor and destructor. Releasing closes the session and frees its ports.
  void OpenCallSession(uint32_t id) { CreateSession(id); }
  void ReleaseCallSession(uint32_t id);

  /// False also when no pair of ports is free.
  bool CreateReceiver(uint32_t id);
  bool CreateSender(uint32_t id);
  bool SetReceiverCodec(uint32_t id, const CodecInfo& codec);
  bool SetSenderCodec(uint32_t id, const CodecInfo& codec);
  bool CloseReceiver(uint32_t id);
  bool CloseSender(uint32_t id);
  bool HasReceiver(uint32_t id) const;
  bool HasSender(uint32_t id) const;

  bool StartSession(uint32_t id);
  bool StopSession(uint32_t id);
  bool EnableReceiver(uint32_t id, bool on);
  bool EnableSender(uint32_t id, bool on);
  bool IsReceiverStarted(uint32_t id) const;
  bool IsSenderStarted(uint32_t id) const;

  IPAddressPort GetReceiverLocalAddress(uint32_t id) const;
  IPAddressPort GetSenderLocalAddress(uint32_t id) const;
  IPAddressPort GetReceiverLocalControlAddress(uint32_t id) const;
  IPAddressPort GetSenderLocalControlAddress(uint32_t id) const;
  bool SetReceiverRemoteAddress(uint32_t id, const IPAddressPort& address);
  bool SetReceiverRemoteControlAddress(uint32_t id, const IPAddressPort& address);
  bool SetSenderRemoteAddress(uint32_t id, const IPAddressPort& address);
  bool SetSenderRemoteControlAddress(uint32_t id, const IPAddressPort& address);
  bool SetSenderSourceAddress(uint32_t id, uint32_t address);

 private:
  void OnMediaSessionEvent(MediaEventCode event, CMediaSession& session) override;
  void OnDeviceEvent(MediaEventCode event, IAudioDevice& device) override;
  void CloseAllSessions();

  bool initialized_ = false;
  Ref<IAudioDevice> captureDevice_;
  Ref<IAudioDevice> playbackDevice_;
  std::vector<Ref<CMediaSession>> sessions_;
};

inline constexpr SubsystemName<CMultimediaEngine> kMultimediaEngineName{"Core.MultimediaEngine"};

CMultimediaEngine& GetMultimediaEngine();

}  // namespace velafon
