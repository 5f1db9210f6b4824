#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/subsystem_registry.h"

namespace velafon {

/// What dialogs, and a second start of the program, may ask of the main window.
class IPhone {
 public:
  virtual ~IPhone() = default;

  /// Takes a complete dial string. True when a call was created.
  virtual bool Dial(std::string_view address) = 0;
  virtual bool HangupAll() = 0;
  virtual bool BringToFront() = 0;
  /// Without a server, shows that of the options.
  virtual bool OpenILSDirectory(std::optional<std::string_view> server, uint32_t port) = 0;
  virtual bool OpenAddressBook() = 0;
  /// The exit has begun: the phone takes no more work.
  virtual bool IsExiting() const = 0;
};

inline constexpr SubsystemName<IPhone> kPhoneName{"Phone.Phone"};

}  // namespace velafon
