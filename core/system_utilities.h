#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velafon {

enum class HelpTopic {
  kMain = 1,
  kAddressBook = 9,
  kGeneralOptions = 11,
  kCallingOptions = 12,
  kH323Options = 13,
  kSipOptions = 14,
  kAudioOptions = 15,
  kConnection = 16,
  kSkinOptions = 17,
  kAddressSyntax = 36,
  kIls = 37,
};

/// How the utilities below reach the user. The application installs them at start-up.
struct UserHooks {
  /// Shows a message with the stop icon.
  std::function<void(std::string_view message)> showError;
  /// Opens the help viewer at an address such as "file:velafon.htp#main".
  std::function<bool(std::string_view address)> showHelp;
};

void SetUserHooks(UserHooks hooks);

/// The system's message for an errno value.
std::string GetSystemErrorText(int code);

/// Hands a document or an address to the desktop; tells the user when that cannot be started.
bool ShellOpen(std::string_view fileOrAddress);

/// Puts the program's folder before a bare file name. A name that holds a "/" stays as it is.
std::string GetModuleRelativePath(std::string_view name);

/// The topic's place in the help page; empty for a number that is no topic.
std::string_view GetHelpTopicAddress(HelpTopic topic);
bool ShowHelpTopic(HelpTopic topic);

}  // namespace velafon
