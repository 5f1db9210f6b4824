/*
 * Starts other programs with posix_spawn. SpawnProgram turns a ProgramSetup into file actions,
 * attributes and an environment, and leaves the wait to its caller. StartProgram adds a thread
 * that does this wait, and OpenWithDesktop builds on StartProgram, so the results of both tell
 * that a program started, not how it ended.
 */
#include "platform/program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>
#include <utility>

namespace velafon {
namespace {

// The pointers lead into `texts`, which must stay alive and unchanged while they are used.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    variables.emplace_back(*variable);
  }
  for (const std::string& change : changes) {
    // The '=' keeps names apart. "LANG=C" gives the prefix "LANG=", which drops an old LANG but
    // not LANGUAGE, and is then added; "LANG" gives the same prefix but does not start with it, so
    // it only removes.
    const std::string prefix = change.substr(0, change.find('=')) + '=';
    std::erase_if(variables, [&](const std::string& old) { return old.starts_with(prefix); });
    if (change.starts_with(prefix)) {
      variables.push_back(change);
    }
  }
  return variables;
}

void SetFiles(posix_spawn_file_actions_t& actions, const ProgramSetup& setup) {
  for (const auto& [descriptor, stream] :
       {std::pair(setup.input, STDIN_FILENO), std::pair(setup.output, STDOUT_FILENO),
        std::pair(setup.errors, STDERR_FILENO)}) {
    if (descriptor >= 0) {
      posix_spawn_file_actions_adddup2(&actions, descriptor, stream);
    }
  }
  if (!setup.folder.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, setup.folder.c_str());
  }
}

// Signals that this process blocks or ignores would otherwise stay so in the new program.
void SetGroupAndSignals(posix_spawnattr_t& attributes, pid_t processGroup) {
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  // With group 0 the new process leads a group of its own, so signals sent to this process's group
  // miss it.
  posix_spawnattr_setpgroup(&attributes, processGroup);
  // Without its flag, each of the settings above would be ignored.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
}

}  // namespace

std::optional<pid_t> SpawnProgram(std::vector<std::string> arguments, const ProgramSetup& setup) {
  if (arguments.empty()) {
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  SetFiles(actions, setup);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  SetGroupAndSignals(attributes, setup.processGroup);

  std::vector<std::string> environment = ChangedEnvironment(setup.environment);
  pid_t process = 0;
  // posix_spawnp returns the error itself, and `process` counts only when that is 0. The pointer
  // arrays are temporaries that last until the call is over.
  const int error =
      posix_spawnp(&process, arguments[0].c_str(), &actions, &attributes,
                   NullTerminated(arguments).data(), NullTerminated(environment).data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? std::optional(process) : std::nullopt;
}

bool StartProgram(std::vector<std::string> arguments) {
  const std::optional<pid_t> process = SpawnProgram(std::move(arguments), {});
  // The wait may last as long as the program runs, so the thread is detached and holds its own
  // copy of the id.
  if (process) {
    // Someone has to collect its exit status, or it stays in the process table.
    std::thread([id = *process] { TEMP_FAILURE_RETRY(waitpid(id, nullptr, 0)); }).detach();
  }
  return process.has_value();
}

bool OpenWithDesktop(std::string_view fileOrAddress) {
  // A name that begins with a dash must not be read as an option.
  const std::string prefix = fileOrAddress.starts_with('-') ? "./" : "";
  return !fileOrAddress.empty() && StartProgram({"xdg-open", prefix + std::string(fileOrAddress)});
}

}  // namespace velafon
