#pragma once

// Texts that several parts of the program share.

#include <string_view>

namespace velafon {

/// The main window's caption, the tray icon's tip and the caption of message boxes.
inline constexpr std::string_view kProgramName = "Velafon";

/// The picture by which a skin library introduces itself.
inline constexpr std::string_view kSkinPreviewName = "SkinPreview";

}  // namespace velafon
