#include "app/gateways/known_profiles.h"

#include <algorithm>
#include <utility>

#include "app/gateways/gateway_profile.h"
#include "core/format.h"
#include "core/profile.h"

namespace velafon {
namespace {

constexpr std::string_view kSection = "GatewayProfiles";
constexpr std::string_view kCountName = "Items";
constexpr std::string_view kPreviewName = "EnablePreview";
constexpr int32_t kMaxKnownProfiles = 1000;

std::string GetPathName(int32_t index) {
  return Format("Profile%lu", index);
}

}  // namespace

KnownProfiles KnownProfiles::Load() {
  KnownProfiles known{.enablePreview = GetProfileInt(kSection, kPreviewName, 1) != 0};
  const int32_t count = std::min(GetProfileInt(kSection, kCountName, 0), kMaxKnownProfiles);
  for (int32_t index = 0; index < count; ++index) {
    if (std::string path = GetProfileString(kSection, GetPathName(index)); !path.empty()) {
      known.paths.push_back(std::move(path));
    }
  }
  return known;
}

bool KnownProfiles::Save() const {
  ProfileUpdate update;
  update.WriteInt(kSection, kCountName, static_cast<int32_t>(paths.size()));
  for (int32_t index = 0; const std::string& path : paths) {
    update.WriteString(kSection, GetPathName(index++), path);
  }
  update.WriteInt(kSection, kPreviewName, enablePreview);
  return update.Commit();
}

bool IsUsableProfile(const std::string& path) {
  CGatewayProfile profile;
  return !path.empty() && profile.Load(path) && profile.CountEnabled() > 0;
}

}  // namespace velafon
