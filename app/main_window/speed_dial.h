#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velafon {

/// The dial pad's keys, in the order of their control ids.
inline constexpr std::string_view kDialPadKeys = "1234567890*#";

/// An address for each dial-pad key, dialled when the key is pressed with Ctrl or Alt held.
class CSpeedDial {
 public:
  /// With neither modifier chosen, Ctrl is.
  void Load();
  bool Save() const;

  /// Empty for a character that is no key.
  std::string GetNumber(char key) const;

  bool IsSelectedBy(bool controlDown, bool altDown) const {
    return (useControl_ && controlDown) || (useAlt_ && altDown);
  }

 private:
  std::array<std::string, kDialPadKeys.size()> numbers_;
  bool useAlt_ = false;
  bool useControl_ = false;
};

}  // namespace velafon
