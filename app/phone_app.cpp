/*
 * Takes the program from its command line to its exit status. InitInstance waits for the sound
 * device names, checks the host, loads the options and reads the arguments, in that order, since
 * later steps use what earlier ones found. Start then either hands the address to a phone that is
 * already running or runs the main window until the event loop ends. Failures are told through
 * Complain. Device names that come late can still end the program, through exitStatus_ and
 * window_.
 */
#include "app/phone_app.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <utility>

#include <QEventLoop>

#include "app/desktop/display_loss.h"
#include "app/desktop/exit_signals.h"
#include "app/desktop/phone_style.h"
#include "app/main_window/dlg_phone.h"
#include "app/main_window/hand_off.h"
#include "asn1/built_in_modules.h"
#include "core/format.h"
#include "core/log_markup.h"
#include "core/profile.h"
#include "core/registry_key.h"
#include "core/system_utilities.h"
#include "platform/settings.h"
#include "platform/socket.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr int kExitNoDataTypes = -1;
/// Lets the running phone end its calls before it dials.
constexpr std::chrono::milliseconds kHandOffPause(3000);

/// Tells why the program cannot start: on standard error, and in a box if anyone can see one.
Answer Complain(std::string_view text, const MessageStyle& style = {}) {
  for (const std::string_view line : Split(TrimRight(text), '\n')) {
    std::cerr << PeerText(line).ToString() << '\n';
  }
  // On the offscreen platform nobody could answer a box, so the answer is kCancel and
  // FailAndOfferHelp opens no help.
  return QGuiApplication::platformName() == "offscreen" ? Answer::kCancel
                                                        : ShowMessageBox(text, style);
}

int Fail(std::string_view text) {
  Complain(text);
  return EXIT_FAILURE;
}

// The status is a failure even after the help was read. The constructor turns off quitting with
// the last window, so without turning it on again exec would not return when the viewer is closed.
int FailAndOfferHelp(std::string_view question, MessageButtons buttons, HelpTopic topic) {
  if (Complain(question, {.icon = MessageIcon::kQuestion, .buttons = buttons}) == Answer::kYes &&
      ShowHelpTopic(topic)) {
    // The help viewer is a window of this program.
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::exec();
  }
  return EXIT_FAILURE;
}

/// Every call takes several descriptors, and the usual soft limit is only 1024.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    // For example, a soft limit of 1024 under a hard limit of 4096 becomes 4096. A failure is
    // ignored, and the start goes on with the old limit.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

/// What the host lacks of sound devices; empty if nothing.
std::string_view CheckSoundDevices(const SoundDeviceNames& devices) {
  if (CMultimediaEngine::GetDeviceNames(AudioDeviceType::kWaveCapture, devices).empty()) {
    return "No Input sound device!";
  }
  if (CMultimediaEngine::GetDeviceNames(AudioDeviceType::kWavePlayback, devices).empty()) {
    return "No Output sound device!";
  }
  return {};
}

/// What the host lacks; empty if nothing. The sound devices are checked once they are named.
std::string_view CheckHost(const std::optional<SoundDeviceNames>& devices) {
  if (Socket().Open(SocketType::kStream) != 0) {
    return "Windows sockets initialization failed.";
  }
  // Names that have not come yet count as no lack; OnSoundDevicesNamedLate checks them afterwards.
  return devices ? CheckSoundDevices(*devices) : std::string_view();
}

void LoadOptions(const std::optional<SoundDeviceNames>& devices) {
  RemoveSettingsDrafts();
  Options& options = GetOptions();
  options.Load(devices);
  RegistryKey machine(Hive::kLocalMachine, kApplicationKey);
  // Set after Load, so the machine's values win over whatever was loaded. The default of 1 leaves
  // a protocol switched on.
  options.H323 = machine.GetDWORD("H323", 1) != 0;
  options.SIP2 = machine.GetDWORD("SIP2", 1) != 0;
}

bool IsPort1720InUse() {
  Socket probe;
  const IPAddressPort port{.port = CProtocolPhone::kDefaultSignallingPort};
  // A step that fails for whatever reason counts as in use, not just a port that is taken.
  return probe.Open(SocketType::kStream) != 0 || probe.Bind(IPAddressPortToSockaddr(port)) != 0 ||
         probe.Listen(1) != 0;
}

}  // namespace

// QApplication keeps a reference to the argument count, so qtArgumentCount_ is a member declared
// before application_ and outlives it.
CPhoneApp::CPhoneApp(int argc, char** argv)
    : commandLine_(argc, argv), application_(qtArgumentCount_, argv) {
  QApplication::setApplicationName(ToQt(kProgramName));
  QApplication::setStyle(MakeChild<PhoneStyle>());
  QApplication::setWindowIcon(GetProgramIcon());
  // The phone lives on in the tray.
  QApplication::setQuitOnLastWindowClosed(false);
  SetUserHooks({
      .showError =
          [](std::string_view text) { ShowMessageBox(text, {.icon = MessageIcon::kError}); },
      .showHelp = [this](std::string_view address) { return help_.Show(address); },
  });
}

int CPhoneApp::InitInstance() {
  RaiseDescriptorLimit();
  const std::optional<SoundDeviceNames> devices = AwaitSoundDevices();
  if (const std::string_view lack = CheckHost(devices); !lack.empty()) {
    return Fail(lack);
  }
  LoadOptions(devices);
  const auto result = ReadStartArguments(commandLine_, GetOptions());
  if (const auto* error = std::get_if<CommandLineError>(&result)) {
    return error->offersHelp
               ? FailAndOfferHelp(error->message, MessageButtons::kYesNo, HelpTopic::kMain)
               : Fail(error->message);
  }
  const auto& arguments = std::get<StartArguments>(result);
  return arguments.endAtOnce ? EXIT_SUCCESS : Start(arguments);
}

// The sound system is asked on its worker, so that this thread goes on serving its events however
// long the sound server takes.
std::optional<SoundDeviceNames> CPhoneApp::AwaitSoundDevices() {
  QEventLoop waiting;
  std::optional<SoundDeviceNames> devices;
  // The first callback writes to locals of this function, so it may run only until the function
  // returns; the second uses members alone.
  soundDevices_.emplace(
      [&](const std::optional<SoundDeviceNames>& names) {
        devices = names;
        waiting.quit();
      },
      [this](const SoundDeviceNames& names) { OnSoundDevicesNamedLate(names); });
  waiting.exec();
  return devices;
}

// The start would have ended here, had the names come in time.
void CPhoneApp::OnSoundDevicesNamedLate(const SoundDeviceNames& names) {
  const std::string_view lack = CheckSoundDevices(names);
  if (lack.empty()) {
    return;
  }
  Complain(lack);
  // Set before the window is asked to exit, because the window's exit callback reads exitStatus_.
  exitStatus_ = EXIT_FAILURE;
  if (window_) {
    window_->ExitUnasked();
  } else {
    QApplication::exit(exitStatus_);
  }
}

int CPhoneApp::Start(const StartArguments& arguments) {
  subsystems_.emplace(arguments.logFile);
  if (arguments.addressIsFreeWord && !ParseAddressAs<ParsedAddress>(arguments.address)) {
    return FailAndOfferHelp(Format("Address \"%s\" supplied in the command line is invalid.\n"
                                   "Do you want to open Velafon address string syntax reference?",
                                   arguments.address),
                            MessageButtons::kYesNoCancel, HelpTopic::kAddressSyntax);
  }
  // Only the default port leads to a hand-over. With another port the program goes on to a main
  // window of its own, even beside a running phone.
  if (arguments.port == CProtocolPhone::kDefaultSignallingPort && IsPort1720InUse()) {
    return HandOver(arguments);
  }
  if (!LoadBuiltInASN1Modules()) {
    Complain("Can not load ASN1 Data Types.", {.icon = MessageIcon::kError});
    return kExitNoDataTypes;
  }
  return RunMainWindow(arguments);
}

int CPhoneApp::HandOver(const StartArguments& arguments) {
  if (CountCharacters(arguments.address) > kMaxHandOffAddress) {
    return Fail(
        Format("An address of more than %lu characters can not be handed to the running "
               "Velafon.",
               kMaxHandOffAddress));
  }
  return HandOffToRunningInstance(arguments.address, arguments.hangUpFirst)
             ? EXIT_SUCCESS
             : Fail("Another H.323 client is already running");
}

bool CPhoneApp::HandOffToRunningInstance(std::string_view address, bool hangUpFirst) {
  if (!IsPhoneListening()) {
    return false;
  }
  if (hangUpFirst) {
    SendCopyData(0, GUID_HANGUP_ALL_REQUEST);
  }
  std::this_thread::sleep_for(kHandOffPause);
  // Success means that the other phone accepted the dial request; the reply to the hang-up request
  // is not looked at.
  return SendCopyData(0, MakeDialRequest(address)) == kRequestAccepted;
}

int CPhoneApp::RunMainWindow(const StartArguments& arguments) {
  // Unlike quit, exit also ends the dialogs and boxes that are open.
  CDlgPhone window(
      {arguments.port, arguments.address, [this] { QApplication::exit(exitStatus_); }});
  // Both watchers hold a reference to window and are declared after it, so they are destroyed
  // first.
  const ExitSignals exitSignals([&window] { window.ExitUnasked(); });
  const DisplayLoss displayLoss([&window] { window.EndOnDisplayLoss(); });
  window_ = &window;
  window.OnInitDialog();
  // The result is the value passed to exit, so a late lack of sound devices ends in EXIT_FAILURE.
  const int status = QApplication::exec();
  window_ = nullptr;
  return status;
}

}  // namespace velafon
