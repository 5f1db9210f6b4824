#pragma once

#include <optional>
#include <string_view>

#include <QApplication>

#include "app/desktop/qt_message_loop.h"
#include "app/help/help_viewer.h"
#include "app/start_arguments.h"
#include "app/subsystems.h"
#include "core/command_line.h"

namespace velafon {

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
  static int RunMainWindow(const StartArguments& arguments);

  CommandLine commandLine_;
  /// Qt sees only the program's name. It would take switches of its own, some of which load code.
  int qtArgumentCount_ = 1;
  QApplication application_;
  QtMessageLoop loop_;
  HelpViewer help_;
  std::optional<Subsystems> subsystems_;
};

}  // namespace velafon
