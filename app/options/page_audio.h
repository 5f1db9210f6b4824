#pragma once

#include <optional>
#include <string>

#include "app/options/prop_page.h"
#include "media/multimedia_engine.h"
#include "platform/sound_system.h"

namespace velafon {

/// The sound devices and what is done with their sound. The devices are listed once the sound
/// system has named them, which a slow sound server makes wait.
class CPropPageOptionsAudio : public CPropPage {
 public:
  enum Control {
    kAdjustVolume = 1053,
    kAdjustSilence = 1055,
    kConferenceMode = 1056,
    kUseDirectSound = 1064,
    kPlayback = 1177,
    kRecording = 1178,
    kDirectSoundVersion = 1179,
    kCodecs = 1180,
  };

  explicit CPropPageOptionsAudio(Options& options);

 private:
  void OnInitPage() override;
  void OnDevicesNamed(SoundDeviceNames devices);

  QComboBox* MakeDeviceList(int id, std::string& name);
  void FillDeviceLists();
  void FillDeviceList(int id, AudioDeviceType type, std::string& name);

  std::optional<SoundDeviceListing> listing_;
  std::optional<SoundDeviceNames> devices_;
};

}  // namespace velafon
