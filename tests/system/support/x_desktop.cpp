/*
 * Runs a private X screen for a test: the server first, then the window manager, and a tray on
 * request. Each program is started only once the one it depends on has reported that it is ready.
 * Environment carries the display's name to the clients, Input works the screen through xdotool,
 * and Grab reads the pixels from a file that the server keeps in folder_.
 */
#include "tests/system/support/x_desktop.h"

#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/format.h"
#include "platform/bytes.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

/// The server's temporary files are named by its display, so no two tests may share a number.
std::string NewDisplayName() {
  constexpr int kDisplaysPerProcess = 64;
  static int count = 0;
  // Process 1000 gets :64000 to :64063 and process 1001 starts at :64064. The 65th screen of a
  // process takes its first number again.
  return Format(":%d", getpid() * kDisplaysPerProcess + count++ % kDisplaysPerProcess);
}

/// Keeps the sockets out of the host's folder.
bool MountSocketFolder() {
  constexpr char kFolder[] = "/tmp/.X11-unix";
  std::error_code ignored;
  // The folder may exist already, so only the mount decides the result.
  std::filesystem::create_directory(kFolder, ignored);
  return mount("tmpfs", kFolder, "tmpfs", 0, "mode=1777") == 0;
}

}  // namespace

XDesktop::XDesktop() : display_(NewDisplayName()), folder_(NewScratchPath("screen")) {
  // Mounted once per process: a second mount would hide the sockets of servers that are still
  // running.
  static const bool mounted = MountSocketFolder();
  EXPECT_TRUE(mounted);
  std::filesystem::create_directory(folder_);
  server_.emplace(std::vector<std::string>{
      "Xvfb", display_, "-screen", "0", Format("%dx%dx24", kSize.width(), kSize.height()), "-dpi",
      "96", "-fbdir", folder_, "-displayfd", "1", "-nolisten", "tcp", "-nolock", "-noreset",
      "-nocursor", "-extension", "GLX"});
  // Through -displayfd the server writes its number, without the colon, once it accepts clients.
  EXPECT_TRUE(server_->WaitForOutput(display_.substr(1) + "\n"));

  const std::string settings = folder_ + "/openbox.xml";
  WriteTestFile(settings, R"(<openbox_config xmlns="http://openbox.org/3.4/rc">
    <theme><name>Clearlooks</name><animateIconify>no</animateIconify></theme>
    <mouse><context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context></mouse>
    <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
    </openbox_config>)");
  windowManager_.emplace(std::vector<std::string>{"openbox", "--sm-disable", "--config-file",
                                                  settings, "--startup", "echo managing"},
                         PeerSetup{.environment = {Environment()}});
  EXPECT_TRUE(windowManager_->WaitForOutput("managing"));
}

// The clients go before their server, which may have ended already through Vanish.
XDesktop::~XDesktop() {
  tray_.reset();
  windowManager_.reset();
  if (server_->IsRunning()) {
    server_->Stop();
  }
}

void XDesktop::Vanish() {
  server_->Signal(SIGKILL);
  EXPECT_TRUE(server_->WaitForExit());
}

void XDesktop::StartTray() {
  tray_.emplace(std::vector<std::string>{"trayer", "--edge", "bottom", "--align", "right",
                                         "--widthtype", "pixel", "--width", "100"},
                PeerSetup{.environment = {Environment(), "NO_AT_BRIDGE=1"}});
  // The search fails until a visible window of the tray exists, so it is repeated.
  EXPECT_TRUE(WaitUntil([this] {
    return Input({"search", "--onlyvisible", "--class", "trayer"});
  }));
}

bool XDesktop::Input(std::vector<std::string> commands) const {
  commands.insert(commands.begin(), "xdotool");
  return RunProgram(commands, {.environment = {Environment(), "LC_ALL=C.UTF-8"}}).status == 0;
}

void XDesktop::MovePointer(QPoint point) const {
  Input({"mousemove", std::to_string(point.x()), std::to_string(point.y())});
}

QImage XDesktop::Grab() const {
  // The server keeps its frame buffer in an XWD file, which ends with the pixels.
  const std::string file = ReadTestFile(folder_ + "/Xvfb_screen0");
  // At 4 bytes a pixel these are the last 4 * 1280 * 900 = 4,608,000 bytes, however long the
  // header is.
  const ByteView pixels = AsBytes(file).last(sizeof(QRgb) * kSize.width() * kSize.height());
  // The first image only refers to the file's bytes; the conversion makes a copy that outlives
  // them.
  return QImage(pixels.data(), kSize.width(), kSize.height(), QImage::Format_RGB32)
      .convertToFormat(QImage::Format_RGB888);
}

}  // namespace velafon::test
