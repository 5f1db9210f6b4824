#include "app/skin/skin_font.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>

namespace velafon {
namespace {

constexpr int kPixelSize = 11;
constexpr int kButtonMargins = 6;

void FitInto(QWidget& control, const QString& text, int width) {
  QFont font = GetSkinFont();
  while (font.stretch() > QFont::ExtraCondensed &&
         QFontMetricsF(font).horizontalAdvance(text) > width) {
    font.setStretch(font.stretch() - 1);
  }
  control.setFont(font);
}

}  // namespace

QFont GetSkinFont() {
  QFont font = QApplication::font();
  font.setPixelSize(kPixelSize);
  font.setStretch(QFont::SemiCondensed);
  font.setHintingPreference(QFont::PreferVerticalHinting);
  return font;
}

void FitText(QWidget& control) {
  if (const auto* button = qobject_cast<QAbstractButton*>(&control)) {
    FitInto(control, button->text(), control.width() - kButtonMargins);
  } else if (const auto* label = qobject_cast<QLabel*>(&control)) {
    FitInto(control, label->text(), control.width());
  }
}

}  // namespace velafon
