#pragma once

#include <string_view>

#include "core/subsystem_registry.h"

namespace velafon {

enum class MessageType { kPlain, kError, kWarning, kInformation };

/// How the stacks tell the user something.
class IUserInterface {
 public:
  virtual ~IUserInterface() = default;

  /// Returns at once; the message is shown when the present work is done.
  virtual void ShowMessage(std::string_view text, MessageType type) = 0;
};

inline constexpr SubsystemName<IUserInterface> kUserInterfaceName{"Core.UserInterface"};

/// Does nothing while there is no user interface.
inline void ReportToUser(std::string_view text, MessageType type) {
  if (IUserInterface* userInterface = FindSubsystem(kUserInterfaceName)) {
    userInterface->ShowMessage(text, type);
  }
}

}  // namespace velafon
