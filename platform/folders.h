#pragma once

#include <optional>
#include <string>

namespace velafon {

/// Where the settings are: $XDG_CONFIG_HOME/velafon. It may not exist yet.
std::string ConfigFolder();

/// Where the user's data are: $XDG_DATA_HOME/velafon. It may not exist yet.
std::string DataFolder();

/// An existing folder for sockets that only this user can enter: $XDG_RUNTIME_DIR/velafon, or one
/// in /tmp. Nothing when it cannot be made or belongs to someone else.
std::optional<std::string> RuntimeFolder();

/// The folder that holds the running program's file.
std::optional<std::string> ProgramFolder();

}  // namespace velafon
