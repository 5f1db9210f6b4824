/*
 * Edits the sound options and lists the playback and recording devices. The controls work directly
 * on the options given to the page, without a copy in between. OnInitPage disables the device
 * controls and starts a listing; its result arrives in OnDevicesNamed, which stores the names,
 * enables the controls and fills both lists. Ticking DirectSound fills them again, as each sound
 * system has its own device names.
 */
#include "app/options/page_audio.h"

#include <utility>

#include "app/desktop/controls.h"
#include "app/desktop/layouts.h"
#include "app/desktop/qt_text.h"
#include "app/options/dlg_codecs.h"
#include "platform/sound_ring.h"

namespace velafon {

CPropPageOptionsAudio::CPropPageOptionsAudio(Options& options)
    : CPropPage("Audio", HelpTopic::kAudioOptions, options) {
  QLayout* processing = MakeColumn({
      MakeCheck(kAdjustVolume, "Automatically adjust microphone volume",
                Flag::Of(options.AutoAdjustVolume)),
      MakeCheck(kAdjustSilence, "Automatically adjust silence detection level",
                Flag::Of(options.AutoAdjustSilence)),
      MakeCheck(kConferenceMode, "Enable Conference Mode (session mixing)",
                Flag::Of(options.EnableConferenceMode)),
  });
  QLayout* devices = MakeColumn({
      MakeCheck(kUseDirectSound, "Enable DirectSound for improved audio performance",
                Flag::Of(options.UseDirectSound), [this] { FillDeviceLists(); }),
      MakeFields({
          {"DirectX version installed:", MakeDisplay(kDirectSoundVersion)},
          {"Playback:", MakeDeviceList(kPlayback, options.AudioPlayback)},
          {"Recording:", MakeDeviceList(kRecording, options.AudioRecording)},
      }),
  });
  setLayout(MakeColumn({
      MakeGroup("Sound", processing),
      MakeGroup("Devices", devices),
      MakeRow({Stretch(), MakeButton(kCodecs, "Advanced Compression Settiongs...",
                                     [this] { CDlgCodecs(options_, this).RunModal(); })}),
      Stretch(),
  }));
}

void CPropPageOptionsAudio::OnInitPage() {
  Enable({kDirectSoundVersion, kUseDirectSound, kPlayback, kRecording}, false);
  // The handler captures this page, and the listing is kept in a member, so it is not destroyed
  // when this function returns.
  listing_.emplace([this](SoundDeviceNames devices) { OnDevicesNamed(std::move(devices)); });
}

void CPropPageOptionsAudio::OnDevicesNamed(SoundDeviceNames devices) {
  // Must be asked before the names are moved into devices_ on the next line.
  const bool available = IsDirectSoundAvailable(devices);
  devices_ = std::move(devices);
  SetText(kDirectSoundVersion, available ? "DADave 1.0" : "not detected");
  Enable({kDirectSoundVersion, kUseDirectSound}, available);
  Enable({kPlayback, kRecording}, true);
  // Without DirectSound the option is forced off. This comes before ShowValues and
  // FillDeviceLists, which both go by it.
  options_.UseDirectSound &= available;
  ShowValues();
  FillDeviceLists();
}

// The list writes each newly chosen device straight into the given string, so that string must
// outlive the list.
QComboBox* CPropPageOptionsAudio::MakeDeviceList(int id, std::string& name) {
  auto* list = MakeControl<QComboBox>(id);
  connect(list, &QComboBox::currentTextChanged, this,
          [&name](const QString& text) { name = FromQt(text); });
  return list;
}

void CPropPageOptionsAudio::FillDeviceLists() {
  // Until the names have arrived there is nothing to list, and the saved device names must stay
  // untouched.
  if (!devices_) {
    return;
  }
  using enum AudioDeviceType;
  const bool direct = options_.UseDirectSound;
  FillDeviceList(kPlayback, direct ? kDirectSoundPlayback : kWavePlayback, options_.AudioPlayback);
  FillDeviceList(kRecording, direct ? kDirectSoundCapture : kWaveCapture, options_.AudioRecording);
}

void CPropPageOptionsAudio::FillDeviceList(int id, AudioDeviceType type, std::string& name) {
  auto* list = FindControl<QComboBox>(*this, id);
  // Clearing and refilling the list would otherwise signal text changes, and the handler from
  // MakeDeviceList would overwrite the saved name before it is looked up below.
  const QSignalBlocker quiet(list);
  list->clear();
  for (const std::string& device : CMultimediaEngine::GetDeviceNames(type, *devices_)) {
    list->addItem(ToQt(device));
  }
  // One device's name can be the beginning of another's.
  const int exact = list->findText(ToQt(name));
  // With "USB Headset" and "USB" listed, a saved "USB" picks the second by exact match. A saved
  // "Speak" falls back to "Speakers", and a name that matches nothing takes the first device.
  const int found = exact >= 0 ? exact : list->findText(ToQt(name), Qt::MatchStartsWith);
  list->setCurrentIndex(std::max(found, 0));
  // Signals are blocked, so the name is stored by hand. With no devices at all it becomes empty.
  name = FromQt(list->currentText());
}

}  // namespace velafon
