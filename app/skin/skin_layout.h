#pragma once

// What a description's keys mean. docs/skins.md tells it to those who make skins.

#include <optional>
#include <string>

#include <QColor>
#include <QRect>

#include "app/skin/skin_description.h"

namespace velafon {

struct WindowSkin {
  int numModes = 1;
  bool hasCaption = true;
  bool bitmapBackground = false;
  /// Without a background picture. 0 where the mode does not say.
  QSize size;
  // The names of the pictures, with a background picture.
  std::string preview;
  std::string background;
};

struct ControlSkin {
  /// kHidden also stands for a control that is not described, or wrongly.
  enum class Type { kHidden, kButton, kIndicator, kStdControl, kSlider, kStaticControl };

  Type type = Type::kHidden;
  bool visible = false;
  /// An owner-drawn control takes its size from its pictures.
  QRect rect;
  bool ownerDraw = false;
  /// How the names of those pictures begin.
  std::string name;
  QColor backColor;
  bool vertical = false;
};

/// Nothing for another version, and when a general key is malformed.
std::optional<WindowSkin> ReadWindowSkin(const CSkinDescription& description, int mode);
ControlSkin ReadControlSkin(const CSkinDescription& description, int mode, int controlId);

}  // namespace velafon
