#include "app/skin/volume_slider.h"

#include <algorithm>

#include <QSignalBlocker>

#include "platform/sound_system.h"

namespace velafon {
namespace {

constexpr int kLoudest = 0x10000;
constexpr int kTickInterval = 0x3334;
constexpr int kArrowStep = kTickInterval / 4;

}  // namespace

CVolumeSlider::CVolumeSlider(QWidget* parent) : CSkinSlider(parent) {
  connect(this, &QSlider::valueChanged, this, [this] { ApplyVolume(); });
}

void CVolumeSlider::InitVolume() {
  const QSignalBlocker unchanged(this);
  setRange(0, kLoudest);
  setTickInterval(kTickInterval);
  setPageStep(kTickInterval);
  setSingleStep(kArrowStep);
  setValue(GetPlaybackVolume());
}

void CVolumeSlider::ApplyVolume() const {
  SetPlaybackVolume(static_cast<uint16_t>(std::max(value() - 1, 0)));
}

}  // namespace velafon
