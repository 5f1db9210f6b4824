#pragma once

// Keeps a test program away from the user's network, settings, display and sound.

#include <filesystem>
#include <string_view>

namespace velafon::test {

/// Moves the program into user, network and mount namespaces of its own, in which only loopback is
/// up and only /etc/hosts resolves names, and points HOME and the XDG folders into a scratch folder
/// that is removed at exit. Must come first in main: it starts the program again with `argv`.
void EnterSandbox(char** argv);

/// Empties the scratch folder, and with it the settings.
void ResetScratchFolder();

/// A name in the scratch folder.
std::filesystem::path ScratchPath(std::string_view name = {});

}  // namespace velafon::test
