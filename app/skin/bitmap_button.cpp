/*
 * Lets a push button switch between the style's own look and pictures from a skin. ownerDraw_
 * picks the way in paintEvent, and an owner-drawn button paints nothing until SetSkinVisible has
 * been given true.
 */
#include "app/skin/bitmap_button.h"

#include <QPainter>

namespace velafon {

CBitmapButtonEx::CBitmapButtonEx(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(true);
  SetOwnerDraw(false);
}

void CBitmapButtonEx::SetOwnerDraw(bool ownerDraw) {
  ownerDraw_ = ownerDraw;
  // A click never takes the focus, so typing goes on where it was.
  setFocusPolicy(ownerDraw ? Qt::NoFocus : Qt::TabFocus);
  update();
}

void CBitmapButtonEx::ClearSkin() {
  pictures_ = {};
  SetOwnerDraw(false);
}

void CBitmapButtonEx::paintEvent(QPaintEvent* event) {
  if (!ownerDraw_) {
    QPushButton::paintEvent(event);
  } else if (skinVisible_) {
    DrawItem();
  }
}

void CBitmapButtonEx::DrawItem() {
  // A pressed or disabled button whose picture is not loaded shows the normal one.
  PictureKind kind = kNormal;
  if (isDown() && pictures_[kPressed].IsLoaded()) {
    kind = kPressed;
  } else if (!isEnabled() && pictures_[kDisabled].IsLoaded()) {
    kind = kDisabled;
  }
  QPainter painter(this);
  pictures_[kind].Draw(painter);
}

}  // namespace velafon
