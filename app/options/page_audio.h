#pragma once

#include <string>

#include "app/options/prop_page.h"
#include "media/multimedia_engine.h"

namespace velafon {

/// The sound devices and what is done with their sound.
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

  QComboBox* MakeDeviceList(int id, std::string& name);
  void FillDeviceLists();
  void FillDeviceList(int id, AudioDeviceType type, std::string& name);
};

}  // namespace velafon
