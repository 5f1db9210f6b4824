#pragma once

#include <string>
#include <vector>

namespace velafon {

/// What the profile manager remembers between runs.
struct KnownProfiles {
  static KnownProfiles Load();
  bool Save() const;

  std::vector<std::string> paths;
  bool enablePreview = true;
};

/// Whether the file is a gateway profile with a gateway that can be called.
bool IsUsableProfile(const std::string& path);

}  // namespace velafon
