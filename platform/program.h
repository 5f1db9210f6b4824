#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velafon {

/// The surroundings of a program that is started. By default it has those of this process.
struct ProgramSetup {
  std::vector<std::string> environment;  ///< "NAME=value" sets a variable, "NAME" removes it.
  std::string folder;
  int input = -1;  ///< Descriptors for the standard streams.
  int output = -1;
  int errors = -1;
  pid_t processGroup = 0;  ///< The group to join; 0 makes a new one.
};

/// Starts `arguments[0]`, looked up in PATH; no shell reads the arguments. The caller has to wait
/// for the process.
std::optional<pid_t> SpawnProgram(std::vector<std::string> arguments, const ProgramSetup& setup);

/// Starts a program that then runs on its own. True when it started.
bool StartProgram(std::vector<std::string> arguments);

/// Has the desktop open a document or an address with the user's preferred program.
bool OpenWithDesktop(std::string_view fileOrAddress);

}  // namespace velafon
