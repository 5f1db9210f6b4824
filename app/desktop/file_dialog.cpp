/*
 * Runs Qt's file dialog for opening and saving. Both public functions go through ChooseFile and
 * differ in the accept mode; saving also repeats the dialog until the path can be written or the
 * user cancels.
 */
#include "app/desktop/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "app/desktop/message_box.h"
#include "app/desktop/qt_text.h"
#include "core/format.h"

namespace velafon {
namespace {

std::optional<std::string> ChooseFile(QWidget& parent, FileType type, std::string_view initialPath,
                                      QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent.window());
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  dialog.setNameFilters(
      {ToQt(Format("%s (*.%s)", type.description, type.extension)), "All Files (*)"});
  dialog.setDefaultSuffix(ToQt(type.extension));
  if (!initialPath.empty()) {
    const QFileInfo initial(ToQt(initialPath));
    dialog.setDirectory(initial.absolutePath());
    // When opening, the name of a file that is gone is not filled in, but the dialog still starts
    // in its directory. When saving, a new name is a fair proposal.
    if (mode == QFileDialog::AcceptSave || initial.exists()) {
      dialog.selectFile(initial.fileName());
    }
  }
  if (dialog.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  return FromQt(dialog.selectedFiles().value(0));
}

// A path where nothing exists is not read-only, so new names pass. The owner's write bit is
// checked as well because root may write to a file of mode 0444, for which isWritable() alone
// would give true.
bool IsReadOnly(std::string_view path) {
  const QFileInfo file(ToQt(path));
  return file.exists() && !(file.isWritable() && file.permission(QFile::WriteOwner));
}

}  // namespace

std::optional<std::string> ChooseFileToOpen(QWidget& parent, FileType type,
                                            std::string_view initialPath) {
  return ChooseFile(parent, type, initialPath, QFileDialog::AcceptOpen);
}

std::optional<std::string> ChooseFileToSave(QWidget& parent, FileType type,
                                            std::string_view initialPath) {
  std::optional<std::string> path = ChooseFile(parent, type, initialPath, QFileDialog::AcceptSave);
  // The refused path becomes the next start, so the user only has to change the name. Cancelling
  // leaves `path` empty, which ends the loop.
  while (path && IsReadOnly(*path)) {
    ShowMessageBox(*path + "\nThis file is read-only. Use a different file name.",
                   {.icon = MessageIcon::kWarning, .parent = parent.window()});
    path = ChooseFile(parent, type, *path, QFileDialog::AcceptSave);
  }
  return path;
}

}  // namespace velafon
