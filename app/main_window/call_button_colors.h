/*
 * Paints the call and stop buttons through their palettes, with white text on both.
 */
#pragma once

#include <QPalette>
#include <QWidget>

namespace velafon {

/// Colours a button while it is enabled.
inline void ColorButton(QWidget& button, QRgb color) {
  QPalette palette;
  // The disabled group is left unset, so a disabled button still takes its colours from the
  // surrounding palette.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Button, color);
    palette.setColor(group, QPalette::ButtonText, Qt::white);
  }
  button.setPalette(palette);
}

inline void ColorAsCallButton(QWidget& button) {
  ColorButton(button, 0x0B6B35);
}

inline void ColorAsStopButton(QWidget& button) {
  ColorButton(button, 0xA3171C);
}

}  // namespace velafon
