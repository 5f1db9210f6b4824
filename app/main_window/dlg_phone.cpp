/*
 * Joins the main window to the phone: it creates the protocol phone, hands it to the driver,
 * listens to it as its client and takes it down again. OnInitDialog sets phone_ and OnDestroy
 * clears it, so a null phone_ means that there is no phone to use. Leaving goes in stages: Exit
 * may ask the user, ExitUnasked has the phone prepare, and OnReadyToExit posts the owner's
 * handler. exitPending_ is set throughout these stages.
 */
#include "app/main_window/dlg_phone.h"

#include <utility>

#include <QApplication>
#include <QCloseEvent>

#include "app/main_window/app_log.h"
#include "app/main_window/control_ids.h"
#include "core/build_info.h"
#include "core/profile.h"
#include "core/registry_key.h"
#include "media/multimedia_engine.h"
#include "platform/play_sound.h"

namespace velafon {

CDlgPhone::CDlgPhone(Setup setup) : setup_(std::move(setup)) {
  connect(GetAddressBox().lineEdit(), &QLineEdit::textEdited, this,
          [this] { RefreshStatusLine(); });
  connect(&GetAddressBox(), &QComboBox::activated, this, [this] { RefreshStatusLine(); });
  connect(&GetCallList(), &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
  connect(&GetCallList(), &QTreeWidget::doubleClicked, this, [this](const QModelIndex& cell) {
    ToggleConference(GetCallList().GetCallId(cell.row()));
  });
}

// EndOnDisplayLoss has already run OnDestroy and left phone_ null, so the teardown is not done
// twice.
CDlgPhone::~CDlgPhone() {
  if (phone_) {
    OnDestroy();
  }
  // The controls outlive this part of the window.
  GetCallList().disconnect(this);
}

void CDlgPhone::OnInitDialog() {
  RegistryKey(Hive::kLocalMachine, kApplicationKey).SetString("WindowClass", kProgramName);
  phone_ = driver_.Attach(std::make_unique<CProtocolPhone>(GetBuildInfo().GetProductText()));
  // The client and the port are set before the driver starts, so that the phone has both from its
  // first tick.
  phone_->SetClient(this);
  phone_->SetCallSignallingPort(setup_.port);
  CDlgPhoneBase::OnInitDialog();
  GetMultimediaEngine().Initialize();

  const std::string buildLine = GetBuildInfo().GetBuildLine();
  LogApp() << "\n\n\n"
           << BoldOn << UnderlineOn << "Velafon started" << UnderlineOff << BoldOff << " ("
           << buildLine << ")\n\n";
  GetStatusLine().Show(buildLine);

  driver_.Start();
  directoryLogger_.Attach(FindSubsystem(kILSRegistrationControllerName));
  // Other code can find the window under these names from here on, so phone_ has to be in place by
  // now. OnDestroy withdraws them in reverse order before it touches the phone.
  userInterfaceRegistration_.emplace(kUserInterfaceName, this);
  phoneRegistration_.emplace(kPhoneName, this);
  // Only a phone on the default port listens for other starts. A failure is logged, and the phone
  // goes on without it.
  if (setup_.port == CProtocolPhone::kDefaultSignallingPort && !messageServer_.Listen()) {
    LogApp(LogLevel::kError) << "Failed to listen for other starts of Velafon";
  }
  UpdateControls();
}

void CDlgPhone::OnDestroy() {
  phoneRegistration_.reset();
  userInterfaceRegistration_.reset();
  CDlgPhoneBase::OnDestroy();

  // The client goes first, so that nothing that unregistering reports reaches a window that is
  // being taken down.
  phone_->SetClient(nullptr);
  if (phone_->IsRegistered()) {
    phone_->Unregister();
  }
  // The driver was handed the phone, so the pointer is cleared before the driver lets go of it.
  phone_ = nullptr;
  driver_.Stop();
  driver_.DetachAll();
  StopSound();
  // This also saves the codec preferences.
  GetMultimediaEngine().Shutdown();
}

void CDlgPhone::UpdateControls() {
  const size_t calls = CountCalls();
  GetControl(IDC_DIAL).setEnabled(true);
  // A lone call needs no selection. With two calls and none selected the button is off, as it
  // would not be clear which one is meant.
  GetControl(IDC_HANGUP).setEnabled(calls == 1 || !GetCallList().selectedItems().empty());
  GetControl(IDC_OPTIONS).setEnabled(calls == 0 && !exitPending_);
}

void CDlgPhone::keyPressEvent(QKeyEvent* event) {
  // Escape hangs up while there is a call and otherwise minimises the window; it does not close
  // it.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Cancel) {
    OnCommand(CountCalls() == 0 ? IDC_MINIMIZE : IDC_HANGUP);
  } else if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    CDlgPhoneBase::keyPressEvent(event);
  } else if (GetControl(IDC_DIAL).isEnabled()) {
    Dial();
  } else if (GetControl(IDC_HANGUP).isEnabled()) {
    Hangup();
  }
}

void CDlgPhone::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open, since the user may still decline to quit and the
  // phone needs time to end its calls.
  event->ignore();
  OnCloseRequest();
}

void CDlgPhone::OnCloseRequest() {
  PostCommand(kCommandExit);
}

void CDlgPhone::Exit() {
  // The flag is set before the question is asked, so a second request that comes while the box
  // stands returns here and does not ask again.
  if (std::exchange(exitPending_, true)) {
    return;
  }
  UpdateControls();
  if (CountCalls() == 0 ||
      ShowMessageBox(
          "You are currently in a conversation.\nAre you sure you want to quit?",
          {.icon = MessageIcon::kQuestion, .buttons = MessageButtons::kYesNo, .parent = this}) ==
          Answer::kYes) {
    ExitUnasked();
  } else {
    // A signal may have started the exit while the question stood.
    exitPending_ = phone_->IsClosing();
    UpdateControls();
  }
}

// Can be called more than once, and while Exit is still asking: the phone is told to prepare only
// if it is not closing yet.
void CDlgPhone::ExitUnasked() {
  exitPending_ = true;
  UpdateControls();
  if (!phone_->IsClosing()) {
    phone_->PrepareExit();
  }
}

// Ends everything within this one call. The ticks have to come before OnDestroy, which stops the
// driver and lets go of the phone.
void CDlgPhone::EndOnDisplayLoss() {
  if (CountCalls() != 0) {
    LogApp(LogLevel::kWarning) << "The display is gone: the calls are ended";
  }
  exitPending_ = true;
  phone_->PrepareExitNow();
  // The loop runs no more, so the driver is ticked here for the calls' last messages to leave.
  for (int i = 0; i < kTicksAtDisplayLoss; ++i) {
    driver_.Tick();
  }
  OnDestroy();
}

void CDlgPhone::OnReadyToExit() {
  // Readiness that no exit has asked for is ignored. The handler is posted, so it does not run
  // inside the call that reported the readiness.
  if (exitPending_ && setup_.onClosed) {
    MessageLoop::Current().Post(lifetime_.Guard(setup_.onClosed));
  }
}

// Fails before the phone is created and after it is taken down. The active window, which may be
// null, is noted as the one that asked.
bool CDlgPhone::Dial(std::string_view address) {
  if (!phone_) {
    return false;
  }
  GetAddressBox().SetText(address);
  return StartCall(address, QApplication::activeWindow());
}

// A call's end is told once it is gone, so its window is forgotten there; one whose end was never
// told is forgotten when the next call starts.
bool CDlgPhone::StartCall(std::string_view dialString, QWidget* asker) {
  std::erase_if(dialledFrom_,
                [](const auto& dialled) { return !CProtocolCall::FindCall(dialled.first); });
  const ProtocolId callId = phone_->Dial(dialString);
  // A call that failed at once has told of it already.
  if (callId != 0 && CProtocolCall::FindCall(callId)) {
    dialledFrom_[callId] = asker;
  }
  // True means that the call was given an id. That includes a call that has failed already, which
  // is not entered in dialledFrom_.
  return callId != 0;
}

bool CDlgPhone::HangupAll() {
  if (phone_) {
    phone_->HangupAll();
  }
  // Tells whether there was a phone, not whether any call was ended.
  return phone_ != nullptr;
}

bool CDlgPhone::BringToFront() {
  ActivateWindow(*this);
  return true;
}

void CDlgPhone::ShowMessage(std::string_view text, MessageType type) {
  PostMessageBox({std::string(text), ToMessageIcon(type)});
}

}  // namespace velafon
