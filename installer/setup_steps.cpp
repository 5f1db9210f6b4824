#include "installer/setup_steps.h"

#include "platform/phone_messages.h"

namespace velafon {
namespace {

constexpr std::string_view kCaption = "Velafon Setup";
constexpr std::chrono::milliseconds kTimeToClose(5000);
constexpr int kLowestSystemVersion = 3;

struct Library {
  std::string_view path;
  std::string_view missingMessage;
};

constexpr Library kLibraries[] = {
    {R"(\Windows\MFCCE300.dll)", "Your device does not have \n installed 'MFCCE300.dll' file"},
    {R"(\Windows\OLECE300.dll)", "Your device does not have \n installed 'OLECE300.dll' file"},
};

// The phone answers when its exit has begun; it then still has to hang up and unregister.
void CloseRunningPhone(Device& device) {
  SendCloseRequest();
  device.Wait(kTimeToClose);
}

void ReportMissingLibraries(Device& device) {
  for (const Library& library : kLibraries) {
    if (!device.HasSystemLibrary(library.path)) {
      device.ShowMessage(kCaption, library.missingMessage);
    }
  }
}

bool CheckSystemVersion(Device& device) {
  if (device.GetSystemMajorVersion() < kLowestSystemVersion) {
    device.ShowMessage(kCaption, "Only Windows CE 3.0 is supported!");
    return false;
  }
  return true;
}

}  // namespace

bool PrepareInstallation(Device& device) {
  CloseRunningPhone(device);
  ReportMissingLibraries(device);
  return CheckSystemVersion(device);
}

void FinishInstallation(Device& device) {
  device.ShowMessage(kCaption, "To complete the installation please reset the device now.");
  device.RequestReset();
}

void PrepareRemoval(Device& device) {
  CloseRunningPhone(device);
}

}  // namespace velafon
