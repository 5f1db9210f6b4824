/*
 * Answers two kinds of question itself, the icons of message boxes and whether dialog buttons have
 * icons, and passes everything else to the desktop's style.
 */
#include "app/desktop/phone_style.h"

#include "app/resources/icons.h"

namespace velafon {

QIcon PhoneStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                               const QWidget* widget) const {
  switch (icon) {
    case SP_MessageBoxInformation:
      return GetSignIcon(Sign::kInformation);
    case SP_MessageBoxQuestion:
      return GetSignIcon(Sign::kQuestion);
    case SP_MessageBoxWarning:
      return GetSignIcon(Sign::kWarning);
    case SP_MessageBoxCritical:
      return GetSignIcon(Sign::kStop);
    default:
      // Other standard icons, such as those of the file dialog, still come from the desktop.
      return QProxyStyle::standardIcon(icon, option, widget);
  }
}

int PhoneStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* result) const {
  // 0 means no icons.
  return hint == SH_DialogButtonBox_ButtonsHaveIcons
             ? 0
             : QProxyStyle::styleHint(hint, option, widget, result);
}

}  // namespace velafon
