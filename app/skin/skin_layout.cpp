#include "app/skin/skin_layout.h"

#include <algorithm>
#include <array>

#include "app/skin/jpeg_decoder.h"
#include "app/skin/skin_reader.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr int kSkinVersion = 2;
constexpr std::string_view kGeneral = "General";
constexpr uint8_t kDefaultColorPart = 192;

int ReadPixels(SkinReader& reader, std::string_view section, std::string_view key) {
  return std::min<int>(reader.GetSkinInt(section, key), CJPEGDecoder::kMaxSide);
}

QColor ParseColor(std::string_view text) {
  std::array<uint8_t, 3> parts = {kDefaultColorPart, kDefaultColorPart, kDefaultColorPart};
  for (uint8_t& part : parts) {
    text = TrimLeft(text);
    const std::optional<int> number = ConsumeNumber<int>(text);
    part = static_cast<uint8_t>(number.value_or(part));
    if (!number || !ConsumePrefix(text, ",")) {
      break;
    }
  }
  return {parts[0], parts[1], parts[2]};
}

ControlSkin::Type ParseType(std::string_view text) {
  using enum ControlSkin::Type;
  constexpr std::pair<std::string_view, ControlSkin::Type> kTypes[] = {
      {"Button", kButton}, {"Indicator", kIndicator},         {"StdControl", kStdControl},
      {"Slider", kSlider}, {"StaticControl", kStaticControl},
  };
  for (const auto& [name, type] : kTypes) {
    if (EqualsNoCase(text, name)) {
      return type;
    }
  }
  return kHidden;
}

void ReadKeysOfType(SkinReader& reader, std::string_view section, ControlSkin& control) {
  if (control.type == ControlSkin::Type::kButton) {
    control.ownerDraw = reader.GetSkinBool(section, "OwnerDraw", false);
  } else if (control.type == ControlSkin::Type::kIndicator) {
    control.backColor = ParseColor(reader.GetSkinValue(section, "Backcolor"));
  } else if (control.type == ControlSkin::Type::kSlider) {
    control.ownerDraw = reader.GetSkinBool(section, "OwnerDraw", false, SkinScope::kModeOnly);
    const std::string orientation = reader.GetSkinString(section, "Orientation", "Horizontal");
    control.vertical = EqualsNoCase(orientation, "Vertical");
    if (!control.vertical && !EqualsNoCase(orientation, "Horizontal")) {
      reader.Fail();
    }
  }
}

}  // namespace

std::optional<WindowSkin> ReadWindowSkin(const CSkinDescription& description, int mode) {
  SkinReader reader(description, mode);
  WindowSkin window;
  const int version = reader.GetSkinInt(kGeneral, "Version", 1);
  window.numModes = reader.GetSkinInt(kGeneral, "NumModes", 1);
  // These two, like "Rectangle" below, only have to be well-formed.
  reader.GetSkinInt(kGeneral, "X");
  reader.GetSkinInt(kGeneral, "Y");
  window.hasCaption = reader.GetSkinBool(kGeneral, "HasCaption", true);
  window.bitmapBackground = reader.GetSkinBool(kGeneral, "BitmapBackground", false);
  if (window.bitmapBackground) {
    window.preview = reader.GetSkinValue(kGeneral, "SkinPreview");
    window.background = reader.GetSkinValue(kGeneral, reader.WithMode("Background"));
    reader.GetSkinBool(kGeneral, "Rectangle", true, SkinScope::kModeOnly);
  } else {
    const std::string section = reader.WithMode("DialogSize");
    window.size = {ReadPixels(reader, section, "X"), ReadPixels(reader, section, "Y")};
  }
  if (version != kSkinVersion || reader.Failed()) {
    return std::nullopt;
  }
  return window;
}

ControlSkin ReadControlSkin(const CSkinDescription& description, int mode, int controlId) {
  SkinReader reader(description, mode);
  const std::string section = reader.GetSkinValue("ControlsMap", std::to_string(controlId));
  if (section.empty()) {
    return {};
  }
  ControlSkin control{.type = ParseType(reader.GetSkinValue(section, "type"))};
  if (control.type == ControlSkin::Type::kHidden ||
      control.type == ControlSkin::Type::kStaticControl) {
    return control;
  }
  control.visible = reader.GetSkinBool(section, "Visible", false, SkinScope::kModeOnly);
  if (control.type == ControlSkin::Type::kStdControl && !control.visible) {
    return {};
  }
  ReadKeysOfType(reader, section, control);
  control.rect.moveTo(ReadPixels(reader, section, "X"), ReadPixels(reader, section, "Y"));
  if (control.ownerDraw) {
    control.name = reader.GetSkinValue(section, "Name");
  } else {
    control.rect.setSize({ReadPixels(reader, section, "W"), ReadPixels(reader, section, "H")});
  }
  return reader.Failed() ? ControlSkin() : control;
}

}  // namespace velafon
