#pragma once

#include <array>

#include <QPushButton>

#include "app/skin/picture.h"

namespace velafon {

/// A push button that a skin may draw from pictures.
class CBitmapButtonEx : public QPushButton {
 public:
  /// The selected picture must exist, but is never drawn.
  enum PictureKind { kNormal, kSelected, kPressed, kDisabled, kPictureCount };

  explicit CBitmapButtonEx(QWidget* parent = nullptr);

  CPicture& GetPicture(PictureKind kind) { return pictures_[kind]; }
  /// An owner-drawn button cannot show the focus, so Tab passes it by.
  void SetOwnerDraw(bool ownerDraw);
  void SetSkinVisible(bool visible) { skinVisible_ = visible; }
  void SizeToContent() { resize(pictures_[kNormal].GetSize()); }
  void ClearSkin();

 private:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& point) const override { return rect().contains(point); }
  void DrawItem();

  std::array<CPicture, kPictureCount> pictures_;
  bool ownerDraw_ = false;
  bool skinVisible_ = false;
};

}  // namespace velafon
