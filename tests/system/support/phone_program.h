#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/options.h"
#include "tests/sound/sound_room.h"
#include "tests/support/test_host.h"
#include "tests/system/support/screen_element.h"
#include "tests/system/support/x_desktop.h"

namespace velafon::test {

/// One user's machine: a screen, settings, a log file and the real program, which is worked by
/// mouse and keyboard. Every action first waits until it can be done, and fails the test if it
/// cannot.
///
///     PhoneProgram phone;
///     phone.Start();
///     phone.Dial("sip:bob@192.0.2.2");
///     EXPECT_TRUE(phone.Shows({.containing = "bob", .kind = "Row"}));
class PhoneProgram {
 public:
  struct Setup {
    const TestHost* host = nullptr;
    /// Without one, sound comes from and goes to nowhere.
    const SoundRoom* room = nullptr;
    std::vector<std::string> environment;
  };

  enum class Press { kLeft, kRight, kDouble };

  PhoneProgram() : PhoneProgram(Setup()) {}
  explicit PhoneProgram(Setup setup);
  /// A phone that still runs must end cleanly on SIGTERM.
  ~PhoneProgram();

  /// Runs `work` with the settings, the data and the message socket of this phone as the test's.
  void InItsFolders(const std::function<void()>& work) const;
  /// Changes the saved options.
  void Configure(const std::function<void(Options&)>& change) const;
  Options LoadOptions() const;

  /// Waits until the main window shows and the phone listens. Also for a restart.
  void Start(std::vector<std::string> arguments = {});
  /// The same without waiting.
  void Launch(std::vector<std::string> arguments);
  /// Another start on this machine, run to its end without a window.
  ProgramResult RunAgain(std::vector<std::string> arguments) const;
  PeerProgram& Process() { return *process_; }
  XDesktop& Desktop() { return desktop_; }

  std::string GetLog() const;
  testing::AssertionResult Logs(std::string_view text) const;

  /// Waits until there is such an element, or none.
  testing::AssertionResult Shows(const Target& target);
  testing::AssertionResult DoesNotShow(const Target& target);
  /// Waits for it; an empty element if it does not come.
  ScreenElement Find(const Target& target);
  /// What there is now, from the top of the screen down.
  std::vector<ScreenElement> FindAll(const Target& target) const;

  /// `heldKey` is an X key name, such as "ctrl".
  void Click(const Target& target, Press press = Press::kLeft, const std::string& heldKey = {});
  void ClickAt(const Target& target, QPoint offset, Press press = Press::kLeft);
  /// For a click that may be lost and does no harm twice: makes its window the active one, then
  /// clicks until `done`.
  void ClickUntil(const Target& target, const std::function<bool()>& done);
  void ClickUntilShows(const Target& target, const Target& effect);
  void Drag(const Target& target, QPoint offset, QPoint distance);
  /// Replaces the text of an edit box.
  void Type(const Target& target, const std::string& text);
  /// Presses a key, such as "Escape" or "alt+F4", in the window that holds `target`.
  void Key(const Target& target, const std::string& key);

  void Dial(const std::string& address);
  /// Waits for a message box with that piece of text, and closes it with the button.
  void AnswerBox(const std::string& containing, const std::string& button = "OK");

  /// The element as the screen shows it now.
  QImage Grab(const Target& target);
  /// Saves the window that holds `target`, with its frame, in the build folder's screenshots/.
  void SaveScreenshot(const Target& target, std::string_view name);

 private:
  PeerSetup GetProgramSetup() const;
  std::optional<std::vector<ScreenElement>> Look(const Target& target) const;
  testing::AssertionResult Await(const Target& target, const std::function<bool()>& done);
  ScreenElement FindWindowOf(const ScreenElement& element) const;
  /// Waits until the window that holds `target` is the active one, asking for it on the way.
  void Activate(const Target& target);
  /// Brings the pointer over the element, at `offset` or else near its start.
  bool PointAt(Target target, std::optional<QPoint> offset = {});
  void PressButton(Press press, const std::string& heldKey);

  Setup setup_;
  std::string folder_;
  XDesktop desktop_;
  std::optional<PeerProgram> process_;
};

/// How often `part` stands in `text`, such as a phone's log.
size_t CountOf(std::string_view text, std::string_view part);

/// The program's main window.
inline const Target kMainWindow{.id = 102};

}  // namespace velafon::test
