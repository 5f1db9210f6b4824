#pragma once

#include <QFont>

class QWidget;

namespace velafon {

/// The desktop's font, small and narrow: a skin's rectangles are given in pixels, and are tight.
QFont GetSkinFont();

/// Gives a button or a label the skin font, narrowed further if its text would not fit.
void FitText(QWidget& control);

}  // namespace velafon
