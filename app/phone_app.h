#pragma once

#include <cstdlib>
#include <optional>
#include <string_view>

#include <QApplication>

#include "app/desktop/qt_message_loop.h"
#include "app/help/help_viewer.h"
#include "app/start_arguments.h"
#include "app/start_up_sound_devices.h"
#include "app/subsystems.h"
#include "core/command_line.h"

namespace velafon {

class CDlgPhone;

/// The program: it checks the host and the command line, and then either runs the main window or
/// hands its work to the phone that is running already.
class CPhoneApp {
 public:
  CPhoneApp(int argc, char** argv);

  /// Returns when the program is to end, with its exit status.
  int InitInstance();

 private:
  int Start(const StartArguments& arguments);
  static int HandOver(const StartArguments& arguments);
  static bool HandOffToRunningInstance(std::string_view address, bool hangUpFirst);
  int RunMainWindow(const StartArguments& arguments);
  std::optional<SoundDeviceNames> AwaitSoundDevices();
  void OnSoundDevicesNamedLate(const SoundDeviceNames& names);

  CommandLine commandLine_;
  /// Qt sees only the program's name. It would take switches of its own, some of which load code.
  int qtArgumentCount_ = 1;
  QApplication application_;
  QtMessageLoop loop_;
  HelpViewer help_;
  std::optional<StartUpSoundDevices> soundDevices_;
  std::optional<Subsystems> subsystems_;
  CDlgPhone* window_ = nullptr;  ///< While it runs.
  int exitStatus_ = EXIT_SUCCESS;
};

}  // namespace velafon
