/*
 * Works the phone as a user would and reads the result from its screen. Each object has a scratch
 * folder with the phone's settings, data, runtime files and log, which every start shares. Launch
 * loads a probe into the program, Look reads what the probe tells of the screen, and pointer and
 * keys go through the desktop. Nearly all actions rest on Await, which polls a condition until it
 * holds, the program ends or patience runs out. Launch or Start must come before any of these
 * waits, since they ask the process whether it still runs.
 */
#include "tests/system/support/phone_program.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include "app/main_window/control_ids.h"
#include "core/profile.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

namespace fs = std::filesystem;

// Each name serves twice, as the variable and as the name of its folder inside the scratch folder.
constexpr const char* kFolderVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};
/// Looking costs the program time, so it is not done without pause.
constexpr std::chrono::milliseconds kLookInterval(15);
// How long the program may take to confirm the pointer before PointAt nudges the mouse and raises
// the window.
constexpr std::chrono::milliseconds kPointerPatience(300);
/// How long a click or typing is given to show its effect before it is done again.
constexpr std::chrono::milliseconds kRepeatAfter(2000);
/// Around a window, for its frame.
constexpr QMargins kFrame(1, 20, 1, 1);

}  // namespace

PhoneProgram::PhoneProgram(Setup setup)
    : setup_(std::move(setup)), folder_(NewScratchPath("phone")) {
  fs::create_directory(folder_);
  for (const char* variable : kFolderVariables) {
    fs::create_directory(fs::path(folder_) / variable);
    // A runtime folder has to belong to its user alone, so the rights are narrowed to the owner's.
    fs::permissions(fs::path(folder_) / variable, fs::perms::owner_all);
  }
  InItsFolders([this] {
    WriteProfileInt("Options\\H.323", "Service1", kLoggingOn);
    // Sends the log to the folder where GetLog looks for it.
    WriteProfileString("Options\\General", "LogsDir", folder_);
  });
}

PhoneProgram::~PhoneProgram() {
  // The phone is stopped before the log is printed, so the printed log also tells how it ended.
  if (process_ && process_->IsRunning()) {
    EXPECT_EQ(process_->Stop(), 0);
  }
  if (testing::Test::HasFailure()) {
    std::cout << "The phone's log:\n" << GetLog();
  }
}

// Changes the environment of the whole test process and puts it back after `work`. All three
// variables must already be set, since their old values go straight into strings. They are copied
// because setenv may overwrite what getenv points to.
void PhoneProgram::InItsFolders(const std::function<void()>& work) const {
  std::vector<std::pair<const char*, std::string>> previous;
  for (const char* variable : kFolderVariables) {
    previous.emplace_back(variable, std::getenv(variable));
    setenv(variable, (fs::path(folder_) / variable).c_str(), 1);
  }
  work();
  for (const auto& [variable, value] : previous) {
    setenv(variable, value.c_str(), 1);
  }
}

void PhoneProgram::Configure(const std::function<void(Options&)>& change) const {
  Options options = LoadOptions();
  change(options);
  InItsFolders([&options] { EXPECT_TRUE(options.Save()); });
}

Options PhoneProgram::LoadOptions() const {
  // Lives until the function returns, so that the options are loaded while on the phone's host.
  std::optional<TestHost::Visit> visit;
  if (setup_.host) {
    visit.emplace(*setup_.host);
  }
  Options options;
  InItsFolders([&options] { options.Load(); });
  return options;
}

PeerSetup PhoneProgram::GetProgramSetup() const {
  // Or libdbus would start a session bus for the display. A test may take it away.
  PeerSetup setup{.environment = {"DBUS_SESSION_BUS_ADDRESS=disabled:"}, .host = setup_.host};
  // Added after the default above, so that a test's own entry for the same variable comes later
  // and prevails.
  std::ranges::copy(setup_.environment, std::back_inserter(setup.environment));
  for (const char* variable : kFolderVariables) {
    // Gives, for example, XDG_DATA_HOME=<folder>/XDG_DATA_HOME. The brackets are needed, as two
    // plain character pointers cannot be added.
    setup.environment.push_back(variable + ("=" + folder_) + "/" + variable);
  }
  if (setup_.room) {
    std::ranges::copy(setup_.room->Environment(), std::back_inserter(setup.environment));
  }
  return setup;
}

void PhoneProgram::Launch(std::vector<std::string> arguments) {
  PeerSetup setup = GetProgramSetup();
  // The probe writes to the path after the colon, the same one that Look reads. Without the plugin
  // no element would ever be found.
  setup.environment.insert(
      setup.environment.end(),
      {desktop_.Environment(), "QT_QPA_PLATFORM=xcb", "QT_XCB_GL_INTEGRATION=none",
       "QT_PLUGIN_PATH=" + BuildPath("tests/system/probe").string(),
       "QT_QPA_GENERIC_PLUGINS=window-probe:" + folder_ + "/probe"});
  arguments.insert(arguments.begin(), BuildPath("velafon"));
  // Replaces the process of an earlier run, which is what makes a restart with the same folders
  // possible.
  process_.emplace(std::move(arguments), setup);
}

void PhoneProgram::Start(std::vector<std::string> arguments) {
  Launch(std::move(arguments));
  // The call manager's first step is taken before the message loop can show a window.
  EXPECT_TRUE(Shows(kMainWindow));
}

ProgramResult PhoneProgram::RunAgain(std::vector<std::string> arguments) const {
  // With the same folders as the running phone, this start finds that phone's message socket.
  PeerSetup setup = GetProgramSetup();
  setup.environment.emplace_back("QT_QPA_PLATFORM=offscreen");
  arguments.insert(arguments.begin(), BuildPath("velafon"));
  return RunProgram(std::move(arguments), setup);
}

std::string PhoneProgram::GetLog() const {
  return ReadTestFile(folder_ + "/Velafon.log");
}

// Searches the whole file at each try, so text written before the call counts as well.
testing::AssertionResult PhoneProgram::Logs(std::string_view text) const {
  return testing::AssertionResult(
             WaitUntil([&] { return GetLog().find(text) != std::string::npos; }))
         << "in the log: " << text;
}

// No value means that the probe's report could not be read; an empty list means that it was read
// and nothing matched. Elements at the same height keep the probe's order.
std::optional<std::vector<ScreenElement>> PhoneProgram::Look(const Target& target) const {
  std::optional<std::vector<ScreenElement>> elements = ReadScreenElements(folder_ + "/probe");
  if (elements) {
    std::erase_if(*elements,
                  [&](const ScreenElement& element) { return !target.Matches(element); });
    std::ranges::stable_sort(*elements, {},
                             [](const ScreenElement& element) { return element.rect.top(); });
  }
  return elements;
}

std::vector<ScreenElement> PhoneProgram::FindAll(const Target& target) const {
  return Look(target).value_or(std::vector<ScreenElement>());
}

testing::AssertionResult PhoneProgram::Await(const Target& target,
                                             const std::function<bool()>& done) {
  // After one failure the rest of a scenario is not worth a full wait at each step.
  const auto patience = testing::Test::HasFailure() ? kPatience / 30 : kPatience;
  bool happened = false;
  // What the phone writes to its log is its progress; a window that is looked at works for the
  // looking, so its work is none.
  std::ignore = WaitWhileMoving(
      [&] {
        // The condition is asked before the process, so a result that comes together with the
        // program's end still counts. The inner wait never succeeds and serves only as the pause
        // between two looks.
        happened = done();
        return happened || !process_->IsRunning() ||
               WaitAtMost([] { return false; }, kLookInterval);
      },
      [&] { return GetLog().size(); }, patience);
  if (happened) {
    return testing::AssertionSuccess();
  }
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "Waited in vain for " << target << "; the screen shows:";
  for (const ScreenElement& element : FindAll({})) {
    if (!element.text.empty()) {
      failure << "\n  " << element;
    }
  }
  // Rows are listed separately, because the loop above leaves out elements without text.
  for (const ScreenElement& row : FindAll({.kind = "Row"})) {
    failure << "\n  " << row;
  }
  return failure;
}

testing::AssertionResult PhoneProgram::Shows(const Target& target) {
  return Await(target, [&] { return !FindAll(target).empty(); });
}

testing::AssertionResult PhoneProgram::DoesNotShow(const Target& target) {
  return Await(target, [&] {
    const std::optional<std::vector<ScreenElement>> elements = Look(target);
    // A report that cannot be read must not pass for an element that is gone.
    return elements && elements->empty();
  });
}

ScreenElement PhoneProgram::Find(const Target& target) {
  std::vector<ScreenElement> found;
  EXPECT_TRUE(Await(target, [&] { return !(found = FindAll(target)).empty(); }));
  return found.empty() ? ScreenElement() : found.front();
}

// If no window with the same id is reported, the element itself is returned.
ScreenElement PhoneProgram::FindWindowOf(const ScreenElement& element) const {
  ScreenElement window = element;
  for (const ScreenElement& other : FindAll({})) {
    if (other.windowId == element.windowId && other.isWindow) {
      window = other;
    }
  }
  return window;
}

bool PhoneProgram::PointAt(Target target, std::optional<QPoint> offset) {
  // A disabled control is waited for until it can be used.
  target.enabled = true;
  // A new window may still move, or lie under another, so the program must confirm the pointer.
  const testing::AssertionResult reached = Await(target, [&] {
    const std::vector<ScreenElement> found = FindAll(target);
    if (found.empty()) {
      return false;
    }
    const QRect rect = found.front().rect;
    // A check box takes clicks only on its mark and its text.
    const QPoint start(std::min(rect.width() / 2, 20), rect.height() / 2);
    desktop_.MovePointer(rect.topLeft() + offset.value_or(start));
    const auto isUnderMouse = [&] {
      const std::vector<ScreenElement> now = FindAll(target);
      // The place is compared too, for if the element has moved meanwhile, the press would miss
      // it. The next try then starts from its new place.
      return !now.empty() && now.front().rect == rect && now.front().underMouse;
    };
    if (WaitAtMost(isUnderMouse, kPointerPatience)) {
      return true;
    }
    desktop_.Input(
        {"mousemove_relative", "1", "1", "windowraise", std::to_string(found.front().windowId)});
    return false;
  });
  EXPECT_TRUE(reached);
  return reached;
}

void PhoneProgram::PressButton(Press press, const std::string& heldKey) {
  // X numbers the left button 1 and the right one 3. A double click is two left clicks 0.02
  // seconds apart, and a held key goes down before the first and up after the last.
  std::vector<std::string> commands = {"click", "--delay", "0", press == Press::kRight ? "3" : "1"};
  if (press == Press::kDouble) {
    commands.insert(commands.end(), {"sleep", "0.02", "click", "--delay", "0", "1"});
  }
  if (!heldKey.empty()) {
    commands.insert(commands.begin(), {"keydown", heldKey});
    commands.insert(commands.end(), {"keyup", heldKey});
  }
  EXPECT_TRUE(desktop_.Input(commands));
}

void PhoneProgram::Click(const Target& target, Press press, const std::string& heldKey) {
  if (PointAt(target)) {
    PressButton(press, heldKey);
  }
}

void PhoneProgram::ClickUntil(const Target& target, const std::function<bool()>& done) {
  // A press on a window that is not the active one races the window manager's change of focus,
  // and a button that loses the focus before the release forgets the press.
  Activate(target);
  bool clicked = false;
  EXPECT_TRUE(Await(target, [&] {
    // `done` is asked only after a click, so at least one click is made even if it already holds.
    // Each click then has two seconds to take effect before the next.
    if (clicked && WaitAtMost(done, kRepeatAfter)) {
      return true;
    }
    Click(target);
    clicked = true;
    return false;
  }));
}

void PhoneProgram::ClickUntilShows(const Target& target, const Target& effect) {
  ClickUntil(target, [&] { return !FindAll(effect).empty(); });
}

void PhoneProgram::ClickAt(const Target& target, QPoint offset, Press press) {
  if (PointAt(target, offset)) {
    PressButton(press, {});
  }
}

void PhoneProgram::Drag(const Target& target, QPoint offset, QPoint distance) {
  if (PointAt(target, offset)) {
    // The "--" keeps a negative distance from being read as an option.
    desktop_.Input({"mousedown", "1", "mousemove_relative", "--", std::to_string(distance.x()),
                    std::to_string(distance.y()), "mouseup", "1"});
  }
}

void PhoneProgram::Type(const Target& target, const std::string& text) {
  Click(target);
  // Keys go to whatever has the focus, so the box must have it before the first one is sent.
  EXPECT_TRUE(Await(target, [&] { return Find(target).focused; }));
  const auto typeOnce = [&] {
    desktop_.Input({"key", "ctrl+a", "BackSpace", "type", "--delay", "1", "--", text});
    return std::chrono::steady_clock::now();
  };
  // Under load, a box's completion from its history can still be at work on one key while the
  // next arrives, and leave a mixed text: the whole text is then typed again.
  const Target typed{.id = target.id, .text = text, .window = target.window};
  auto typedAt = typeOnce();
  EXPECT_TRUE(Await(typed, [&] {
    if (!FindAll(typed).empty()) {
      return true;
    }
    if (std::chrono::steady_clock::now() - typedAt > kRepeatAfter) {
      typedAt = typeOnce();
    }
    return false;
  }));
}

void PhoneProgram::Activate(const Target& target) {
  const ScreenElement element = Find(target);
  // The request is repeated at each try, as a single one may go unheeded.
  EXPECT_TRUE(Await(target, [&] {
    desktop_.Input({"windowactivate", std::to_string(element.windowId)});
    return FindWindowOf(element).focused;
  }));
}

void PhoneProgram::Key(const Target& target, const std::string& key) {
  Activate(target);
  desktop_.Input({"key", key});
}

void PhoneProgram::Dial(const std::string& address) {
  Type({.id = IDC_ADDRESS, .window = "Velafon"}, address);
  Click({.id = IDC_DIAL, .window = "Velafon"});
}

void PhoneProgram::AnswerBox(const std::string& containing, const std::string& button) {
  const ScreenElement text = Find({.containing = containing, .kind = "QLabel"});
  // The button is looked for only in the window that holds the text, so an "OK" elsewhere is not
  // clicked.
  Click({.text = button, .windowId = text.windowId});
  // The last box may end the program.
  EXPECT_TRUE(Await({.containing = containing}, [&] {
    return FindAll({.containing = containing, .windowId = text.windowId}).empty();
  }));
}

QImage PhoneProgram::Grab(const Target& target) {
  const QRect rect = Find(target).rect;
  return desktop_.Grab().copy(rect);
}

void PhoneProgram::SaveScreenshot(const Target& target, std::string_view name) {
  // The frame adds 2 to the width and 21 to the height, so a window of 430 by 203 gives a picture
  // of 432 by 224.
  const QRect rect = FindWindowOf(Find(target)).rect + kFrame;
  // Painting is finished when the picture stops changing.
  QImage picture;
  EXPECT_TRUE(WaitUntil([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // The first grab is compared with an empty picture, so at least two equal grabs, 60
    // milliseconds apart, are needed.
    const QImage previous = std::exchange(picture, desktop_.Grab().copy(rect));
    return picture == previous;
  }));
  const fs::path folder = BuildPath("screenshots");
  fs::create_directories(folder);
  EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string() + ".png")));
}

size_t CountOf(std::string_view text, std::string_view part) {
  size_t count = 0;
  // The search goes on one character further, so overlapping finds count: "aa" stands twice in
  // "aaa". An empty `part` is found at each position and at the end, three times in "ab".
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace velafon::test
