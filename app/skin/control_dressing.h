#pragma once

#include "app/skin/resource_module.h"
#include "app/skin/skin_layout.h"

class QWidget;

namespace velafon {

/// Places, dresses, shows and enables a control as the skin says. One whose pictures are missing,
/// or that cannot be drawn from pictures at all, is hidden.
void ApplyControlSkin(QWidget& control, const ControlSkin& skin, const CResourceModule& module);

/// Takes the pictures and colours of any skin away.
void ClearControlSkin(QWidget& control);

}  // namespace velafon
