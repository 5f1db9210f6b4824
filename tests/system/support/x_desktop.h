#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "tests/support/peer_program.h"

namespace velafon::test {

/// A screen with a window manager, and a mouse and a keyboard to work it: Xvfb, openbox and
/// xdotool. Programs on any test host can use it.
class XDesktop {
 public:
  static constexpr QSize kSize{1280, 900};

  XDesktop();
  ~XDesktop();

  /// Adds trayer, at the bottom right. Call it before starting what needs a tray.
  void StartTray();

  /// What puts a program on this screen.
  std::string Environment() const { return "DISPLAY=" + display_; }

  /// Runs xdotool: `Input({"key", "ctrl+a"})`. False if it failed.
  bool Input(std::vector<std::string> commands) const;
  void MovePointer(QPoint point) const;

  /// What the screen shows now.
  QImage Grab() const;

  /// Ends the X server without warning, as when the ssh connection that carries it drops.
  void Vanish();

 private:
  std::string display_;
  std::string folder_;
  std::optional<PeerProgram> server_;
  std::optional<PeerProgram> windowManager_;
  std::optional<PeerProgram> tray_;
};

}  // namespace velafon::test
