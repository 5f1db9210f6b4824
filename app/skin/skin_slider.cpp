#include "app/skin/skin_slider.h"

#include <algorithm>

#include <QPainter>
#include <QStyleOptionSlider>

namespace velafon {

CSkinSlider::CSkinSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setFocusPolicy(Qt::TabFocus);
  // Qt would repaint only its own thumb, which may be smaller than the skin's.
  connect(this, &QSlider::sliderPressed, this, [this] { update(); });
  connect(this, &QSlider::sliderReleased, this, [this] { update(); });
}

void CSkinSlider::SetOwnerDraw(bool ownerDraw) {
  ownerDraw_ = ownerDraw;
  update();
}

void CSkinSlider::ClearSkin() {
  pictures_ = {};
  SetOwnerDraw(false);
}

QRect CSkinSlider::GetThumbRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect plain =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  if (!ownerDraw_) {
    return plain;
  }
  const QSize track = pictures_[kTrack].GetSize();
  const QSize thumb = pictures_[kThumb].GetSize();
  if (orientation() == Qt::Vertical) {
    const int top = plain.top() + plain.height() / 2 - thumb.height() / 2;
    return {{(track.width() - thumb.width()) / 2, std::max(top, 0)}, thumb};
  }
  const int left = plain.left() + plain.width() / 2 - thumb.width() / 2;
  return {{left, (track.height() - thumb.height()) / 2}, thumb};
}

void CSkinSlider::paintEvent(QPaintEvent* event) {
  if (!ownerDraw_) {
    QSlider::paintEvent(event);
    return;
  }
  const bool pressed = isSliderDown() && pictures_[kPressedThumb].IsLoaded();
  QPainter painter(this);
  pictures_[kTrack].Draw(painter);
  pictures_[pressed ? kPressedThumb : kThumb].Draw(painter, GetThumbRect().topLeft());
}

}  // namespace velafon
