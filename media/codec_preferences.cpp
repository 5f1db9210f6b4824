// How the codec list is kept in the settings.

#include <utility>

#include "core/profile.h"
#include "media/codec_list.h"

namespace velafon {
namespace {

constexpr std::string_view kSection = "AudioPreferences";
constexpr std::string_view kCountName = "Items";
constexpr std::string_view kEnabled = "enabled";
constexpr std::string_view kDisabled = "disabled";

// Positions count from 0, so the first codec is kept under CodecName0 and CodecStatus0.
std::string NameKey(size_t position) {
  return "CodecName" + std::to_string(position);
}
std::string StatusKey(size_t position) {
  return "CodecStatus" + std::to_string(position);
}

}  // namespace

void CCodecList::LoadPreferences() {
  // A failed read can leave the order empty or half filled, so it has to be rebuilt here.
  if (!ReadSavedOrder()) {
    ResetPreferences();
  }
}

bool CCodecList::ReadSavedOrder() {
  preferences_.clear();
  // Without a saved count the value is 0, which differs from the size of a filled list and so
  // selects the built-in order.
  if (std::cmp_not_equal(GetProfileInt(kSection, kCountName, 0), codecs_.size())) {
    return false;
  }
  for (size_t position = 0; position < codecs_.size(); ++position) {
    CodecInfo* codec = FindByName(GetProfileString(kSection, NameKey(position)));
    if (codec == nullptr) {
      return false;
    }
    // Only the exact word for disabled turns a codec off; a missing status counts as enabled.
    codec->SetEnabled(GetProfileString(kSection, StatusKey(position), kEnabled) != kDisabled);
    preferences_.push_back(codec);
  }
  return true;
}

bool CCodecList::SavePreferences() const {
  // The names, statuses and count are gathered in one update, and the result is that of its
  // commit.
  ProfileUpdate update;
  for (size_t position = 0; position < preferences_.size(); ++position) {
    const CodecInfo& codec = *preferences_[position];
    update.WriteString(kSection, NameKey(position), codec.name);
    update.WriteString(kSection, StatusKey(position), codec.IsEnabled() ? kEnabled : kDisabled);
  }
  update.WriteInt(kSection, kCountName, static_cast<int32_t>(preferences_.size()));
  return update.Commit();
}

}  // namespace velafon
