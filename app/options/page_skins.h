#pragma once

#include "app/options/prop_page.h"
#include "app/skin/skin_preview.h"

namespace velafon {

/// Chooses the main window's skin and shows its preview picture.
class CPropPageOptionsSkins : public CPropPage {
 public:
  enum Control { kFileName = 1060, kBrowse = 1063, kPreview = 1065, kUseSkin = 1072 };

  explicit CPropPageOptionsSkins(Options& options);

 private:
  void OnBrowse();
  void LoadPreview(const std::string& path);

  CPicture picture_;
  CSkinPreview* preview_;
};

}  // namespace velafon
