#include "app/main_window/speed_dial.h"

#include "core/profile.h"

namespace velafon {
namespace {

constexpr std::string_view kSection = "SpeedDial";
constexpr std::string_view kUseAlt = "UseAlt";
constexpr std::string_view kUseControl = "UseControl";

std::string GetValueName(size_t index) {
  return std::string("Key-") + kDialPadKeys[index];
}

}  // namespace

void CSpeedDial::Load() {
  for (size_t i = 0; i < numbers_.size(); ++i) {
    numbers_[i] = GetProfileString(kSection, GetValueName(i));
  }
  useAlt_ = GetProfileInt(kSection, kUseAlt, 0) != 0;
  useControl_ = GetProfileInt(kSection, kUseControl, 0) != 0 || !useAlt_;
}

bool CSpeedDial::Save() const {
  ProfileUpdate update;
  for (size_t i = 0; i < numbers_.size(); ++i) {
    update.WriteString(kSection, GetValueName(i), numbers_[i]);
  }
  update.WriteInt(kSection, kUseAlt, useAlt_);
  update.WriteInt(kSection, kUseControl, useControl_);
  return update.Commit();
}

std::string CSpeedDial::GetNumber(char key) const {
  const size_t index = kDialPadKeys.find(key);
  return index < numbers_.size() ? numbers_[index] : std::string();
}

}  // namespace velafon
