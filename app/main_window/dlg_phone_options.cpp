// The main window's Options command: the sheet, and putting its changes into effect.

#include <utility>

#include "app/main_window/dlg_phone.h"
#include "app/options/option_changes.h"
#include "app/options/prop_sheet_options.h"
#include "app/resources/icons.h"
#include "media/codec_list.h"
#include "media/multimedia_engine.h"
#include "sip/stack/sip_registration.h"

namespace velafon {

void CDlgPhone::OnOptions() {
  if (CountCalls() > 0 || exitPending_ || std::exchange(optionsOpen_, true)) {
    return;
  }
  const bool wasHidden = isHidden();
  ActivateWindow(*this);
  GetTrayIcon().SetIcon({});

  CPropSheetOptions sheet(this);
  sheet.SpeedDial() = GetSpeedDial();
  if (sheet.RunModal() && !exitPending_) {
    GetSpeedDial() = sheet.SpeedDial();
    ApplyOptions(sheet.GetEditedOptions());
  }

  GetTrayIcon().SetIcon(GetProgramIcon());
  if (wasHidden) {
    hide();
  }
  optionsOpen_ = false;
  UpdateControls();
}

// The messages are posted, so that nothing happens to the phone halfway through.
void CDlgPhone::ApplyOptions(Options edited) {
  for (const auto& [message, icon] : CorrectOptions(edited)) {
    PostMessageBox({std::string(message), icon});
  }
  Options& options = GetOptions();
  const OptionChanges changes = CompareOptions(options, edited);
  if (changes.unregisterGatekeeper && phone_->IsRegistered()) {
    phone_->Unregister();
  }
  options = std::move(edited);

  if (ISIPRegistration* registration = GetSIPRegistration()) {
    registration->Kick();
  }
  if (changes.registerGatekeeper && !phone_->StartRegistration()) {
    options.UseGatekeeper = false;
    PostMessageBox({"Gatekeeper usage disabled: failed to register with new gatekeeper"});
  }
  ApplyReregistrationOptions();
  if (changes.skinOff) {
    ResetSkin();
  } else if (changes.skinLoad) {
    LoadSkin(options.SkinDllFileName);
  }
  audioRestartDue_ |= changes.audioRestart;
  RestartAudioIfDue();
  ApplyDirectoryOptions(changes);

  if (!options.Save() || !GetSpeedDial().Save() || !GetCodecList().SavePreferences()) {
    PostMessageBox(
        {"Failed to save the options. They hold only until Velafon exits.", MessageIcon::kError});
  }
  GetAddressBook().RemoveAllDialAliases();
  RefreshStatusLine();
}

// A call that came in while the sheet was open would lose its sound, so the restart waits for it.
void CDlgPhone::RestartAudioIfDue() {
  if (CountCalls() == 0 && std::exchange(audioRestartDue_, false)) {
    GetMultimediaEngine().Shutdown();
    GetMultimediaEngine().Initialize();
  }
}

}  // namespace velafon
