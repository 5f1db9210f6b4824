/*
 * Applies a skin's entry for one control to the widget. ApplyControlSkin strips the previous skin,
 * places the widget and calls Dress, which goes by the widget's class and the skin's type
 * together; what Dress returns decides whether the widget can be shown. A failure therefore ends
 * in a hidden, disabled control and not in an error for the caller.
 */
#include "app/skin/control_dressing.h"

#include "app/skin/bitmap_button.h"
#include "app/skin/level_indicator.h"
#include "app/skin/skin_font.h"
#include "app/skin/skin_slider.h"

namespace velafon {
namespace {

using Type = ControlSkin::Type;

// Picture names are the control's name plus a suffix, such as "PLAY" and "PLAYNORMAL". Loading
// stops at the first one that fails.
bool LoadPictures(CBitmapButtonEx& button, const std::string& name, const CResourceModule& module) {
  return button.GetPicture(CBitmapButtonEx::kNormal).LoadJPEG(module, name + "NORMAL") &&
         button.GetPicture(CBitmapButtonEx::kDisabled).LoadJPEG(module, name + "DISABLED") &&
         button.GetPicture(CBitmapButtonEx::kPressed).LoadJPEG(module, name + "PRESSED") &&
         button.GetPicture(CBitmapButtonEx::kSelected).LoadJPEG(module, name + "SELECTED");
}

bool LoadPictures(CSkinSlider& slider, const std::string& name, const CResourceModule& module) {
  return slider.GetPicture(CSkinSlider::kThumb).LoadJPEG(module, name + "NORMAL") &&
         slider.GetPicture(CSkinSlider::kPressedThumb).LoadJPEG(module, name + "PRESSED") &&
         slider.GetPicture(CSkinSlider::kTrack).LoadJPEG(module, name + "BACKGROUND");
}

template <typename Control>
bool DressInPictures(Control& control, const ControlSkin& skin, const CResourceModule& module) {
  // Success without pictures: the control keeps its ordinary look.
  if (!skin.ownerDraw) {
    return true;
  }
  if (!LoadPictures(control, skin.name, module)) {
    return false;
  }
  control.SetOwnerDraw(true);
  // For a button, the size of the normal picture replaces the one from skin.rect.
  control.SizeToContent();
  return true;
}

bool Dress(QWidget& control, const ControlSkin& skin, const CResourceModule& module) {
  if (auto* button = dynamic_cast<CBitmapButtonEx*>(&control);
      button && skin.type == Type::kButton) {
    button->SetSkinVisible(skin.visible);
    return DressInPictures(*button, skin, module);
  }
  if (auto* slider = dynamic_cast<CSkinSlider*>(&control); slider && skin.type == Type::kSlider) {
    slider->setOrientation(skin.vertical ? Qt::Vertical : Qt::Horizontal);
    return DressInPictures(*slider, skin, module);
  }
  if (auto* meter = dynamic_cast<CLevelIndicator*>(&control); meter && skin.backColor.isValid()) {
    meter->SetBkColor(skin.backColor);
  }
  // What gets here has no way to be drawn from pictures, so a skin that demands it makes the
  // control unusable.
  return !skin.ownerDraw;
}

}  // namespace

void ApplyControlSkin(QWidget& control, const ControlSkin& skin, const CResourceModule& module) {
  if (skin.type == Type::kStaticControl) {
    return;
  }
  // Otherwise pictures and colours of the last skin would stay on a control for which the new one
  // brings none.
  ClearControlSkin(control);
  bool usable = skin.type != Type::kHidden;
  if (usable) {
    control.setGeometry(skin.rect);
    FitText(control);
    usable = Dress(control, skin, module);
  }
  // A button that the skin hides is disabled too, while a hidden control of another type stays
  // enabled.
  control.setEnabled(usable && (skin.visible || skin.type != Type::kButton));
  control.setVisible(usable && skin.visible);
}

void ClearControlSkin(QWidget& control) {
  if (auto* button = dynamic_cast<CBitmapButtonEx*>(&control)) {
    button->ClearSkin();
  } else if (auto* slider = dynamic_cast<CSkinSlider*>(&control)) {
    slider->ClearSkin();
  } else if (auto* meter = dynamic_cast<CLevelIndicator*>(&control)) {
    meter->ResetBkColor();
  }
}

}  // namespace velafon
