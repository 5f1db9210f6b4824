#pragma once

#include <QProxyStyle>

namespace velafon {

/// The desktop's widget style, with message icons that match the program's own, and plain buttons.
class PhoneStyle final : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* result) const override;
};

}  // namespace velafon
