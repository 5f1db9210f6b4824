#include "tests/support/sandbox.h"

#include <fcntl.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/descriptor.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "platform/socket.h"

namespace velafon::test {
namespace {

namespace fs = std::filesystem;

constexpr char kInsideMark[] = "VELAFON_TEST_SANDBOX";
/// In the scratch folder for as long as the sandbox lives: the programs it starts read it too.
constexpr std::string_view kNameSwitch = "nsswitch.conf";

struct UserFolder {
  const char* variable;
  const char* name;
};

constexpr UserFolder kUserFolders[] = {
    {"HOME", "home"},           {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
    {"XDG_RUNTIME_DIR", "run"}, {"XDG_CACHE_HOME", "cache"},
};

void Require(bool done, const char* what) {
  if (!done) {
    std::perror(what);
    std::_Exit(EXIT_FAILURE);
  }
}

/// Removed at exit, and also when the process aborts or calls _Exit, which run no destructor: a
/// remover waits for the end of a pipe that only this process and its forks hold.
struct ScratchFolder {
  ScratchFolder() {
    std::string pattern = fs::temp_directory_path() / "velafon-XXXXXX";
    Require(mkdtemp(pattern.data()) != nullptr, "scratch folder");
    path = pattern;
    std::array<int, 2> ends = {-1, -1};
    Require(pipe2(ends.data(), O_CLOEXEC) == 0, "scratch folder remover");
    const Descriptor waitingEnd(ends[0]);
    lifeline = Descriptor(ends[1]);
    const Descriptor nothing(open("/dev/null", O_WRONLY | O_CLOEXEC));
    // Its own process group, so that an interrupt at the terminal leaves it to its work.
    Require(
        SpawnProgram({"/bin/sh", "-c", "trap '' HUP INT TERM; read line; exec rm -rf -- \"$0\"",
                      path.string()},
                     {.input = waitingEnd.Get(), .output = nothing.Get(), .errors = nothing.Get()})
            .has_value(),
        "scratch folder remover");
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }

  fs::path path;
  Descriptor lifeline;
};

/// A process with threads cannot enter a user namespace, and ThreadSanitizer starts one early.
void RestartInNamespaces(char** argv) {
  std::vector<std::string> words = {"unshare", "-rnm", fs::read_symlink("/proc/self/exe")};
  for (char** word = argv + 1; *word; ++word) {
    words.emplace_back(*word);
  }
  std::vector<char*> arguments;
  for (std::string& word : words) {
    arguments.push_back(word.data());
  }
  arguments.push_back(nullptr);
  setenv(kInsideMark, "1", 1);
  execvp(arguments.front(), arguments.data());
  Require(false, "unshare");
}

void BringUpLoopback() {
  Socket socket;
  ifreq request{};
  std::string_view("lo").copy(request.ifr_name, IFNAMSIZ);
  request.ifr_flags = IFF_UP;
  Require(socket.Open(SocketType::kDatagram) == 0 &&
              ioctl(socket.GetDescriptor(), SIOCSIFFLAGS, &request) == 0,
          "loopback");
}

/// No query leaves for a name server, also when a test gives the host a default route.
void ResolveNamesFromFilesOnly() {
  const fs::path file = ScratchPath(kNameSwitch);
  std::ofstream(file) << "passwd: files\ngroup: files\nhosts: files\n";
  Require(mount(file.c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) == 0, "nsswitch");
}

}  // namespace

void EnterSandbox(char** argv) {
  if (!std::getenv(kInsideMark)) {
    RestartInNamespaces(argv);
  }
  unsetenv(kInsideMark);
  BringUpLoopback();
  ResolveNamesFromFilesOnly();
  for (const char* variable :
       {"DISPLAY", "WAYLAND_DISPLAY", "PULSE_SERVER", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"}) {
    unsetenv(variable);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const UserFolder& folder : kUserFolders) {
    setenv(folder.variable, ScratchPath(folder.name).c_str(), 1);
  }
  SetSystemSettingsPath(ScratchPath("system.ini"));
  ResetScratchFolder();
}

void ResetScratchFolder() {
  for (const fs::directory_entry& entry : fs::directory_iterator(ScratchPath())) {
    if (entry.path().filename() != kNameSwitch) {
      fs::remove_all(entry);
    }
  }
  for (const UserFolder& folder : kUserFolders) {
    fs::create_directory(ScratchPath(folder.name));
    fs::permissions(ScratchPath(folder.name), fs::perms::owner_all);
  }
}

fs::path ScratchPath(std::string_view name) {
  static const ScratchFolder folder;
  return name.empty() ? folder.path : folder.path / name;
}

}  // namespace velafon::test
