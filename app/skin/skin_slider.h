#pragma once

#include <array>

#include <QSlider>

#include "app/skin/picture.h"

namespace velafon {

/// A slider that a skin may draw from pictures.
class CSkinSlider : public QSlider {
 public:
  enum PictureKind { kTrack, kThumb, kPressedThumb, kPictureCount };

  explicit CSkinSlider(QWidget* parent = nullptr);

  CPicture& GetPicture(PictureKind kind) { return pictures_[kind]; }
  void SetOwnerDraw(bool ownerDraw);
  void SizeToContent() { resize(pictures_[kTrack].GetSize()); }
  void ClearSkin();

  QRect GetThumbRect() const;

 private:
  void paintEvent(QPaintEvent* event) override;

  std::array<CPicture, kPictureCount> pictures_;
  bool ownerDraw_ = false;
};

}  // namespace velafon
