#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "app/desktop/phone.h"
#include "app/main_window/dialog_holders.h"
#include "app/main_window/dlg_incoming_call.h"
#include "app/main_window/dlg_phone_base.h"
#include "app/main_window/ils_log_on_logger.h"
#include "call/phone_client.h"
#include "call/user_interface.h"
#include "callcontrol/protocol_phone.h"
#include "core/options.h"
#include "core/protocol_driver_timer.h"
#include "media/media_session.h"

namespace velafon {

/// The main window. It runs the call manager, turns the user's commands into its operations and
/// shows what it reports. Destroying the window saves what is kept between runs.
class CDlgPhone final : public CDlgPhoneBase,
                        public IPhone,
                        public IPhoneClient,
                        public IUserInterface,
                        private IMediaSessionListener {
 public:
  struct Setup {
    uint32_t port = CProtocolPhone::kDefaultSignallingPort;
    /// Dialled as soon as the phone is ready.
    std::string address;
    /// The exit sequence is through. The window is to be destroyed, but not from within this call.
    std::function<void()> onClosed;
  };

  explicit CDlgPhone(Setup setup);
  ~CDlgPhone() override;

  void OnInitDialog() override;
  void OnCommand(int command) override;
  void OnCloseRequest() override;

  /// Starts the exit sequence without asking about running calls.
  void ExitUnasked();
  /// The display is gone, and the process ends as soon as this returns. Calls that are up are
  /// ended as by Exit, their peers told but not waited for, and what the window keeps is saved,
  /// with or without calls.
  void EndOnDisplayLoss();

  bool Dial(std::string_view address) override;
  bool HangupAll() override;
  bool BringToFront() override;
  bool OpenILSDirectory(std::optional<std::string_view> server, uint32_t port) override;
  bool OpenAddressBook() override;
  bool IsExiting() const override { return phone_ && phone_->IsClosing(); }

  void ShowMessage(std::string_view text, MessageType type) override;

  void OnInitialized() override;
  void OnCallCreated(ProtocolId callId) override;
  void OnIncomingCall(ProtocolId callId) override;
  void OnCallAccepted(ProtocolId callId) override;
  void OnCallUpdated(ProtocolId callId) override;
  void OnCallDestroyed(ProtocolId callId) override;
  void OnCallEnded(ProtocolId callId, const EndReason& reason) override;
  void OnReadyToExit() override;
  void OnGatekeeperRegistrationStatus(std::string_view text, bool alert) override;
  void OnSIPProxyRegistrationStatus(std::string_view text, bool alert) override;

 private:
  static constexpr uint32_t kRingIntervalMs = 3000;
  /// Enough for every call's last message to leave, without its wake-ups from the loop.
  static constexpr int kTicksAtDisplayLoss = 10;

  void OnDestroy() override;
  void UpdateControls() override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void Exit();
  size_t CountCalls() const { return phone_ ? phone_->GetCallIds().size() : 0; }

  // What the user asks for: dlg_phone_commands.cpp.
  void Dial();
  void DialResolved(const std::string& text, const DialResolution& resolution);
  /// True if the call could start; `asker` is the window that tells of its failure.
  bool StartCall(std::string_view dialString, QWidget* asker);
  void OfferAddressHelp();
  void Hangup();
  void OnDialPad(char key);
  void RefreshStatusLine();
  void ToggleStatusLine() override;
  /// The only call there is, or else the selected ones.
  std::vector<ProtocolId> GetChosenCalls();
  void SetInConference(const std::vector<ProtocolId>& calls, bool joined);
  void ToggleConference(ProtocolId callId);
  void SetOnHold(bool held);
  void OnSessionProperties();

  // Changing the options: dlg_phone_options.cpp.
  void OnOptions();
  void ApplyOptions(Options edited);
  void RestartAudioIfDue();

  // What happens to calls: dlg_phone_events.cpp.
  void AnnounceCall(ProtocolId callId);
  void OnIncomingCallDlgMessage(ProtocolId callId, bool accepted);
  void AcceptCall(ProtocolId callId);
  void RejectCall(ProtocolId callId);
  void ListCall(ProtocolId callId);
  void Ring();
  void StopRinging();
  void OnMediaSessionEvent(MediaEventCode event, CMediaSession& session) override;

  Setup setup_;
  ProtocolDriverTimer driver_;
  CProtocolPhone* phone_ = nullptr;  // The driver's.
  std::map<ProtocolId, std::unique_ptr<CDlgIncomingCall>> incomingCalls_;
  /// The window from which each call whose end is still to be told was dialled, such as the
  /// directory browser, so that the box telling of its failure is shown there.
  std::map<ProtocolId, QPointer<QWidget>> dialledFrom_;
  RepeatingTimer ringTimer_{kRingIntervalMs, [this] { Ring(); }};
  CILSLogOnLogger directoryLogger_;
  CAddressBookDialogHolder addressBookHolder_{GetAddressBook()};
  CILSDirectoryDialogHolder directoryHolder_;
  PhoneMessageServer messageServer_{*this};
  bool exitPending_ = false;
  bool optionsOpen_ = false;
  bool audioRestartDue_ = false;

  SubsystemRegistration addressBookRegistration_{kAddressBookName, &GetAddressBook()};
  SubsystemRegistration clientRegistration_{kPhoneClientName, this};
  std::optional<SubsystemRegistration> userInterfaceRegistration_;
  std::optional<SubsystemRegistration> phoneRegistration_;
  Lifetime lifetime_;
};

}  // namespace velafon
