/*
 * Keeps a level within a settable maximum and paints it as green bars that grow brighter to the
 * right. SetPos and SetMax store the numbers and ask for a repaint, and Draw works out the bars
 * from the widget's present width.
 */
#include "app/skin/level_indicator.h"

#include <algorithm>
#include <utility>

#include <QPainter>

namespace velafon {
namespace {

constexpr int kBarPitch = 3;
constexpr int kBarWidth = 2;
constexpr int kFirstGreen = 128;
constexpr int kGreenRise = 192;

}  // namespace

CLevelIndicator::CLevelIndicator(QWidget* parent) : QWidget(parent) {
  ResetBkColor();
}

void CLevelIndicator::SetPos(uint32_t value) {
  const uint32_t previous = std::exchange(level_, std::min(value, maximum_));
  peak_ = std::max(peak_, level_);
  if (level_ != previous) {
    update();
  }
}

void CLevelIndicator::SetMax(uint32_t value) {
  maximum_ = value;
  level_ = 0;
  peak_ = 0;
  update();
}

void CLevelIndicator::SetBkColor(const QColor& color) {
  background_ = color;
  update();
}

void CLevelIndicator::Draw(QPainter& painter) const {
  painter.fillRect(rect(), background_);
  // The product needs 64 bits, and the lower bound of 1 avoids a division by zero. A level of
  // 16384 out of 32767 on 90 pixels fills 45, which makes 15 bars.
  const auto filled = static_cast<int>(uint64_t{level_} * width() / std::max(maximum_, 1U));
  for (int bar = 0; bar < filled / kBarPitch; ++bar) {
    // There are at most width / 3 bars, so green stays below 128 + 64 and fits a byte.
    const auto green = static_cast<uint8_t>(kFirstGreen + kGreenRise * bar / width());
    painter.fillRect(kBarPitch * bar + 1, 1, kBarWidth, height() - 2, QColor(0, green, 0));
  }
}

void CLevelIndicator::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  Draw(painter);
}

}  // namespace velafon
