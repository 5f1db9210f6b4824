#pragma once

#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace velafon {

struct FileType {
  /// "Skin files"
  std::string_view description;
  /// Without the dot. It is added to a name that has none.
  std::string_view extension;
};

/// Both start at `initialPath`, offer the files of that type or all files, and give nothing if the
/// user cancels.
std::optional<std::string> ChooseFileToOpen(QWidget& parent, FileType type,
                                            std::string_view initialPath);
/// Asks before choosing a file that exists, and refuses one that is read-only.
std::optional<std::string> ChooseFileToSave(QWidget& parent, FileType type,
                                            std::string_view initialPath);

}  // namespace velafon
