#pragma once

#include <optional>
#include <string_view>

#include <QDialog>
#include <QDialogButtonBox>

#include "app/desktop/form.h"
#include "core/system_utilities.h"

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
  /// Runs when the form has been committed and the dialog is about to close.
  virtual void OnOK() {}
  virtual std::optional<HelpTopic> GetHelpTopic() const { return std::nullopt; }
  void OnHelp() const;

  /// OK and Cancel, and with a label a button for help, which is disabled if there is no topic.
  QDialogButtonBox* MakeButtonBox(std::string_view helpLabel = {});
  /// The width or the size at which it opens, in characters and lines of the dialog's font.
  void SetInitialSize(int characters, int lines = 0);

  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool initialized_ = false;
};

}  // namespace velafon
