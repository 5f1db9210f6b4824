#pragma once

#include <string>
#include <thread>
#include <vector>

#include "media/audio_device.h"
#include "media/audio_stream.h"
#include "platform/auto_reset_event.h"
#include "platform/lifetime.h"
#include "platform/sound_stream_slot.h"

namespace velafon {

/// All of an audio device but the way it moves sound: its thread, stream stages, mixing and tones.
/// The destructor of a final class must call `Close`, so that the thread ends while it is whole.
class CAudioDeviceBase : public IAudioDevice, private IMediaComponentListener {
 public:
  /// Runs the device while its hardware opens on the sound worker, which may wait for the sound
  /// server; until then it is silent. Hardware that cannot be opened stops the device again, so the
  /// next start tries anew. False when the device is closed.
  bool Start() override;
  bool Stop() override;

  void AddListener(IAudioDeviceListener* listener) override { listeners_.Add(listener); }
  bool RemoveListener(IAudioDeviceListener* listener) override;
  std::vector<const CodecInfo*> GetSupportedCodecs() const override;
  Ref<IAudioStream> CreateStream(IRTPPayloadSource& source) override;
  Ref<IAudioStream> CreateStream(IRTPPayloadSink& sink) override;
  void SetTap(IAudioTap* tap) override;
  bool PlayTone(char key) override;

 protected:
  /// Both families keep this many frames with the hardware.
  static constexpr size_t kFramesInFlight = 3;

  CAudioDeviceBase(SoundDirection direction, std::string name);
  ~CAudioDeviceBase() override;

  /// Called while there is no device thread. Starts opening; `opened` is told whether it runs.
  virtual void OpenHardware(const std::string& name, SoundStreamSlot::OpenedHandler opened) = 0;
  virtual void CloseHardware() = 0;

  /// Runs on the device thread each time the hardware signals `GetEvent`.
  virtual void Process() = 0;

  AutoResetEvent& GetEvent() { return event_; }
  const DeviceLock& GetLock() const { return lock_; }
  Ref<IAudioStream> AddStream(Ref<IAudioStream> stream);

  // The steps of `Process`. Each takes the device lock.
  void ShowToTap(CSampleBuffer& buffer);
  void MixStreamsInto(CSampleBuffer& frame);
  std::vector<CSampleBuffer> PollStartedStreams();
  void FeedStreams(CSampleBuffer& chunk);
  void ReplaceByPendingTone(CSampleBuffer& chunk);

 private:
  void Notify(MediaEventCode event) override;
  void OnComponentEvent(MediaEventCode event, const RefCounted& component) override;
  void OnStreamStarted(const RefCounted& started);
  void OnStreamClosed(const RefCounted& closed);
  void OnHardwareOpened(bool running);
  void Run(const std::stop_token& stop);

  SoundDirection direction_;
  std::string name_;
  ListenerList<IAudioDeviceListener> listeners_;
  AutoResetEvent event_;
  std::jthread thread_;

  DeviceLock lock_ = std::make_shared<std::mutex>();
  /// Only the user-interface thread changes the list, so it may read it without the lock.
  std::vector<Ref<IAudioStream>> streams_;
  CSampleBuffer pendingTone_;
  IAudioTap* tap_ = nullptr;
  Lifetime lifetime_;
};

}  // namespace velafon
