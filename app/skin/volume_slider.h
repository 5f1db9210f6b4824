#pragma once

#include "app/skin/skin_slider.h"

namespace velafon {

/// The slider for the playback volume. Right, or up, is louder.
class CVolumeSlider : public CSkinSlider {
 public:
  explicit CVolumeSlider(QWidget* parent = nullptr);

  /// Shows the present volume.
  void InitVolume();

 private:
  void ApplyVolume() const;
};

}  // namespace velafon
