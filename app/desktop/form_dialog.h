#pragma once

#include <optional>
#include <string_view>

#include <QDialog>

#include "app/desktop/form.h"
#include "core/system_utilities.h"

class QDialogButtonBox;

namespace velafon {

/// The base of the dialogs. OK commits the form, and F1 opens the dialog's help topic.
class FormDialog : public QDialog, public Form {
 public:
  enum StandardControl { kOk = 1, kCancel = 2, kHelp = 9 };

  /// True if the dialog ended with OK. Only the parent is blocked meanwhile, so that a call can
  /// still be answered.
  bool RunModal();

  void setVisible(bool visible) override;
  void accept() override;

 protected:
  FormDialog(std::string_view caption, QWidget* parent);

  /// Runs just before the dialog is first shown.
  virtual void OnInitDialog() { ShowValues(); }
  virtual std::optional<HelpTopic> GetHelpTopic() const { return std::nullopt; }
  void OnHelp() const;

  /// OK and Cancel, and Help if there is a topic.
  QDialogButtonBox* MakeButtonBox();
  /// The width or the size at which it opens, in characters and lines of the dialog's font.
  void SetInitialSize(int characters, int lines = 0);

  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool initialized_ = false;
};

}  // namespace velafon
