#include "installer/hooks.h"

#include "installer/setup_steps.h"

namespace velafon {

SetupResult Install_Init(uintptr_t /*parentWindow*/, int /*firstCall*/, int /*previouslyInstalled*/,
                         const char* /*folder*/) {
  Device device;
  return PrepareInstallation(device) ? kSetupContinue : kSetupCancel;
}

SetupResult Install_Exit(uintptr_t /*parentWindow*/, const char* /*folder*/,
                         uint16_t /*failedFolders*/, uint16_t /*failedFiles*/,
                         uint16_t /*failedKeys*/, uint16_t /*failedValues*/,
                         uint16_t /*failedShortcuts*/) {
  Device device;
  FinishInstallation(device);
  return kSetupContinue;
}

SetupResult Uninstall_Init(uintptr_t /*parentWindow*/, const char* /*folder*/) {
  Device device;
  PrepareRemoval(device);
  return kSetupContinue;
}

}  // namespace velafon
