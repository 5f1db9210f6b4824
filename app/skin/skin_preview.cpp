#include "app/skin/skin_preview.h"

#include <algorithm>

#include <QPainter>

namespace velafon {

void CSkinPreview::SetPicture(const CPicture* picture) {
  picture_ = picture;
  update();
}

void CSkinPreview::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  if (picture_) {
    picture_->Draw(painter, {std::max(width() - picture_->GetWidth(), 0) / 2,
                             std::max(height() - picture_->GetHeight(), 0) / 2});
  }
}

}  // namespace velafon
