/*
 * Small services around the desktop, the program's folder and the help page. What has to reach the
 * user goes through one shared set of hooks, so SetUserHooks comes first; until then failures are
 * only returned.
 */
#include "core/system_utilities.h"

#include <cstring>
#include <utility>

#include "core/format.h"
#include "platform/folders.h"
#include "platform/program.h"

namespace velafon {
namespace {

constexpr std::pair<HelpTopic, std::string_view> kHelpAddresses[] = {
    {HelpTopic::kMain, "file:velafon.htp#main"},
    {HelpTopic::kAddressBook, "file:velafon.htp#address"},
    {HelpTopic::kGeneralOptions, "file:velafon.htp#general"},
    {HelpTopic::kCallingOptions, "file:velafon.htp#callopt"},
    {HelpTopic::kH323Options, "file:velafon.htp#h323"},
    {HelpTopic::kSipOptions, "file:velafon.htp#sip2"},
    {HelpTopic::kAudioOptions, "file:velafon.htp#audio"},
    {HelpTopic::kConnection, "file:velafon.htp#connect"},
    {HelpTopic::kSkinOptions, "file:velafon.htp#skin"},
    {HelpTopic::kAddressSyntax, "file:velafon.htp#h323syn"},
    {HelpTopic::kIls, "file:velafon.htp#ILS"},
};

UserHooks& Hooks() {
  static UserHooks hooks;
  return hooks;
}

}  // namespace

void SetUserHooks(UserHooks hooks) {
  Hooks() = std::move(hooks);
}

std::string GetSystemErrorText(int code) {
  // strerror also makes up a text for an unknown code, so the null description is what tells the
  // two apart.
  const bool known = strerrordesc_np(code) != nullptr;
  return known ? std::strerror(code) : Format("Unknown error: 0x%x", static_cast<unsigned>(code));
}

bool ShellOpen(std::string_view fileOrAddress) {
  if (OpenWithDesktop(fileOrAddress)) {
    return true;
  }
  // An empty std::function throws when called, so a hook that is not installed is passed over.
  if (Hooks().showError) {
    Hooks().showError(Format("Error! Shell command failed:\n\"open %s\"", fileOrAddress));
  }
  return false;
}

std::string GetModuleRelativePath(std::string_view name) {
  const std::optional<std::string> folder = ProgramFolder();
  // With the program in "/opt/app", "ring.wav" becomes "/opt/app/ring.wav", while
  // "sounds/ring.wav" is returned unchanged. So is any name when the folder cannot be found.
  if (!folder || name.find('/') != std::string_view::npos) {
    return std::string(name);
  }
  return *folder + '/' + std::string(name);
}

std::string_view GetHelpTopicAddress(HelpTopic topic) {
  for (const auto& [known, address] : kHelpAddresses) {
    if (known == topic) {
      return address;
    }
  }
  return {};
}

bool ShowHelpTopic(HelpTopic topic) {
  const std::string_view address = GetHelpTopicAddress(topic);
  // False covers an unknown topic, a missing hook and a viewer that did not open.
  return !address.empty() && Hooks().showHelp && Hooks().showHelp(address);
}

}  // namespace velafon
