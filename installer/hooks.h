#pragma once

#include <cstdint>

namespace velafon {

/// What a hook tells the installer.
enum SetupResult : int { kSetupContinue = 0, kSetupCancel = 1 };

/// The exports of libVelafonSetup.so, which an installer calls before and after it copies the
/// phone's files and before it removes them. The hooks read none of their arguments.
extern "C" {

SetupResult Install_Init(uintptr_t parentWindow, int firstCall, int previouslyInstalled,
                         const char* folder);

SetupResult Install_Exit(uintptr_t parentWindow, const char* folder, uint16_t failedFolders,
                         uint16_t failedFiles, uint16_t failedKeys, uint16_t failedValues,
                         uint16_t failedShortcuts);

SetupResult Uninstall_Init(uintptr_t parentWindow, const char* folder);
}

}  // namespace velafon
