/*
 * Puts the window's controls, settings and screen behaviour together, and serves the commands that
 * need no call manager. Buttons call the virtual OnCommand directly, while the tray and the call
 * list go through PostCommand; a derived class sees each command first and hands on what it does
 * not handle. The constructor has to create the controls, because OnInitDialog fills the address
 * box, loads the skin and only then shows the window. Mute and similar switches live in the global
 * options, and changes of skin or mode end in OnModeChanged, which brings the buttons back in line
 * with them. A timer feeds the meters from the shared audio levels until OnDestroy stops it.
 */
#include "app/main_window/dlg_phone_base.h"

#include <iostream>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include "app/main_window/control_ids.h"
#include "app/main_window/hand_off.h"
#include "app/main_window/window_state.h"
#include "app/skin/bitmap_button.h"
#include "app/skin/level_indicator.h"
#include "core/audio_levels.h"
#include "core/options.h"
#include "core/system_utilities.h"
#include "media/multimedia_engine.h"

namespace velafon {
namespace {

constexpr int kTemplateId = 102;
constexpr QSize kTemplateSize(430, 203);
constexpr uint32_t kMeterIntervalMs = 400;
/// The receiver's statistics start afresh after this many refreshes.
constexpr int kStatisticsTicks = 14;
constexpr int kHighestSavedMode = 9;

void SetMeter(const QWidget& window, int id, uint32_t value) {
  FindControl<CLevelIndicator>(window, id)->SetPos(value);
}

/// Leaves a quarter behind, so that a meter falls back unless something louder comes.
uint32_t TakePeak(std::atomic<uint32_t>& peak) {
  // Without new sound, a peak of 200 is returned as 200, 50, 12, 3 and then 0, as the integer
  // division ends at zero.
  const uint32_t value = peak;
  peak = value / 4;
  return value;
}

}  // namespace

CDlgPhoneBase::CDlgPhoneBase()
    : CDlgSkinBase(kTemplateId), meterTimer_(kMeterIntervalMs, [this] { RefreshMeters(); }) {
  setWindowTitle(ToQt(kProgramName));
  setWindowIcon(GetProgramIcon());
  resize(kTemplateSize);
  CreateControls();
  LoadAddressBook();
}

void CDlgPhoneBase::LoadAddressBook() {
  // A load that fails with kNoError is passed over in silence. The message is posted because the
  // constructor is still running and the window is not yet on screen.
  if (!addressBook_.Load() && addressBook_.GetLastError() != CAddressBook::kNoError) {
    PostMessageBox({"Failed to load the address book: " + addressBook_.GetLastErrorText(),
                    MessageIcon::kWarning});
  }
}

void CDlgPhoneBase::OnInitDialog() {
  meterTimer_.Start();
  const WindowState state = WindowState::Load();
  PlaceAt(state.corner);
  showLogger_ = state.showLogger;
  for (const std::string& entry : state.history) {
    addressBox_.AddEntry(entry);
  }
  // AddEntry returns the row to select, so the saved text need not be in the history; without one,
  // the first row is taken.
  addressBox_.Select(state.selected.empty() ? 0 : addressBox_.AddEntry(state.selected));
  // OnDestroy saves callTo_, not the box's text. Without this call, a run in which nothing is
  // dialled would forget the saved selection.
  ReadCallTo();
  speedDial_.Load();
  trayIcon_.SetIcon(GetProgramIcon());

  LoadSkin(GetOptions().UseSkin ? GetOptions().SkinDllFileName : std::string());
  // A mode can only be reached step by step, so 3 means three NextMode calls, and they must follow
  // LoadSkin. A saved value above the limit, such as 10, is ignored and the skin stays in its
  // starting mode.
  if (state.mode <= kHighestSavedMode) {
    for (int i = 0; i < state.mode; ++i) {
      NextMode();
    }
  }
  show();
  addressBox_.setFocus();
  addressBox_.lineEdit()->selectAll();
}

void CDlgPhoneBase::OnDestroy() {
  const WindowState state{pos(), GetMode(), showLogger_, addressBox_.GetHistory(), callTo_};
  // No window is left to say it in.
  if (!state.Save() || !speedDial_.Save()) {
    std::cerr << "Failed to save the settings.\n";
  }
  if (!addressBook_.Save()) {
    std::cerr << "Failed to save the address book: " << addressBook_.GetLastErrorText() << '\n';
  }
  trayIcon_.SetIcon({});
  meterTimer_.Stop();
}

void CDlgPhoneBase::PlaceAt(QPoint corner) {
  // A saved corner may lie on a screen that is no longer connected. Then the window is centred: on
  // a work area of 1920 x 1040 at the origin, a window of 430 x 203 goes to (959 - 214, 519 - 101)
  // = (745, 418).
  const QScreen* home = QGuiApplication::screenAt(corner);
  const bool inWorkArea = home && home->availableGeometry().contains(corner);
  move(inWorkArea ? corner : screen()->availableGeometry().center() - rect().center());
}

void CDlgPhoneBase::OnCommand(int command) {
  switch (command) {
    // Both buttons flip the same option, as ShowMuteState leaves just the fitting one visible and
    // enabled.
    case IDC_MUTE:
    case IDC_SPEAK:
      GetOptions().Mute = !GetOptions().Mute;
      ShowMuteState();
      break;
    case kCommandDoNotDisturb:
      GetOptions().DoNotDisturb = !GetOptions().DoNotDisturb;
      break;
    case kCommandShowLogger:
      showLogger_ = !showLogger_;
      break;
    case IDHELP:
      ShowHelpTopic(HelpTopic::kMain);
      break;
    case IDC_MINIMIZE:
    case kCommandMinimize:
      Minimize();
      break;
    case kCommandRestore:
    case kCommandMaximize:
      ActivateWindow(*this);
      break;
    case IDC_MODE_NEXT:
      NextMode();
      break;
    case IDC_MODE_PREV:
      PrevMode();
      break;
    default:
      break;
  }
}

void CDlgPhoneBase::PostCommand(int command) {
  // Runs from the message loop, after the caller has returned. The guard ties the command to
  // lifetime_, since the window may be destroyed before its turn comes.
  MessageLoop::Current().Post(lifetime_.Guard([this, command] { OnCommand(command); }));
}

void CDlgPhoneBase::PostDial(std::string_view text) {
  if (!text.empty()) {
    // The posted command carries no text: Dial reads the box when it runs, so the entry has to be
    // selected first.
    addressBox_.SelectEntry(text);
    PostCommand(IDC_DIAL);
  }
}

std::string CDlgPhoneBase::ReadCallTo() {
  callTo_ = addressBox_.GetText();
  return callTo_;
}

uint32_t CDlgPhoneBase::OnCopyData(uint32_t number, ByteView block) {
  return ServeHandOffRequest(number, block);
}

uint32_t CDlgPhoneBase::OnActivationMessage(std::string_view text) {
  addressBox_.setFocus();
  // An empty text only brings the focus to the address box, and the request still counts as
  // accepted.
  PostDial(text);
  return kRequestAccepted;
}

bool CDlgPhoneBase::LoadSkin(std::string_view path) {
  const bool loaded = CDlgSkinBase::LoadSkin(path);
  if (!loaded) {
    PostMessageBox(
        {"Skin version is invalid.\n"
         "You possibly try to use a skin from Velafon's previous version."});
    // With the option off, the empty path below loads the built-in skin. The base class is called
    // by name, because the override would run this error path again. The result stays false,
    // although the window has a usable skin.
    GetOptions().UseSkin = false;
    CDlgSkinBase::LoadSkin({});
  }
  OnModeChanged();
  return loaded;
}

void CDlgPhoneBase::NextMode() {
  CDlgSkinBase::NextMode();
  OnModeChanged();
}

void CDlgPhoneBase::PrevMode() {
  CDlgSkinBase::PrevMode();
  OnModeChanged();
}

void CDlgPhoneBase::OnModeChanged() {
  ShowMuteState();
  UpdateControls();
}

/// Where the skin shows either of the two buttons, shows the one that fits.
void CDlgPhoneBase::ShowMuteState() {
  if (GetControl(IDC_MUTE).isHidden() && GetControl(IDC_SPEAK).isHidden()) {
    return;
  }
  // Has to be read before the buttons change, since hiding or disabling a button takes the focus
  // away from it.
  const bool hadFocus = GetControl(IDC_MUTE).hasFocus() || GetControl(IDC_SPEAK).hasFocus();
  const int shownId = GetOptions().Mute ? IDC_SPEAK : IDC_MUTE;
  for (const int id : {IDC_MUTE, IDC_SPEAK}) {
    // The cast is to a reference, so a control of another type under these ids would throw
    // std::bad_cast.
    auto& button = dynamic_cast<CBitmapButtonEx&>(GetControl(id));
    button.SetSkinVisible(id == shownId);
    button.setEnabled(id == shownId);
    button.setVisible(id == shownId);
  }
  if (hadFocus) {
    GetControl(shownId).setFocus();
  }
}

void CDlgPhoneBase::RefreshMeters() {
  AudioLevels& levels = GetAudioLevels();
  // Clears the peak as well, so that unmuting does not show a level from before.
  if (GetOptions().Mute) {
    levels.capture = 0;
  }
  SetMeter(*this, IDC_WAVEIN, GetOptions().Mute ? 0 : TakePeak(levels.capture));
  SetMeter(*this, IDC_WAVEOUT, TakePeak(levels.playback));
  RefreshStatistics();
}

void CDlgPhoneBase::RefreshStatistics() {
  const std::vector<ProtocolId> selected = callList_.GetSelectedCallIds();
  // Loss and order belong to one call's receiver, so with none or several selected both meters
  // show zero.
  if (selected.size() != 1) {
    SetMeter(*this, IDC_LOST, 0);
    SetMeter(*this, IDC_ORDER, 0);
    return;
  }
  const Ref<CMediaSession> media = GetMultimediaEngine().FindSession(selected.front());
  if (const Ref<CRTPReceiver> receiver = media ? media->GetReceiver() : nullptr) {
    SetMeter(*this, IDC_LOST, receiver->GetLossPercent());
    SetMeter(*this, IDC_ORDER, receiver->GetLatePercent());
    // With the timer alone, 14 refreshes of 400 ms make a span of 5.6 seconds. Ring refreshes the
    // meters too, which shortens it.
    if (++statisticsTicks_ == kStatisticsTicks) {
      statisticsTicks_ = 0;
      receiver->ResetStatistics();
    }
  }
}

void CDlgPhoneBase::Minimize() {
  if (trayIcon_.IsShown()) {
    hide();
  } else {
    showMinimized();
  }
}

void CDlgPhoneBase::changeEvent(QEvent* event) {
  // The system has minimized the window by itself. The command is posted so that hiding to the
  // tray waits until this event has been handled.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && trayIcon_.IsShown()) {
    PostCommand(kCommandMinimize);
  }
  CDlgSkinBase::changeEvent(event);
}

void CDlgPhoneBase::paintEvent(QPaintEvent* event) {
  // While the window is disabled, only its icon is drawn, centred, in place of the skin.
  if (isEnabled()) {
    CDlgSkinBase::paintEvent(event);
    return;
  }
  const int side = style()->pixelMetric(QStyle::PM_LargeIconSize);
  QPainter painter(this);
  windowIcon().paint(&painter,
                     QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, {side, side}, rect()));
}

void CDlgPhoneBase::OnInitTrayMenu(QMenu& menu) {
  for (QAction* action : menu.actions()) {
    // The tick is taken from the option each time the menu is prepared, so OnCommand can flip the
    // option without touching the menu.
    if (action->data() == kCommandDoNotDisturb) {
      action->setCheckable(true);
      action->setChecked(GetOptions().DoNotDisturb);
    }
  }
}

}  // namespace velafon
