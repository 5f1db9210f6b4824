/*
 * Joins a Form to a QDialog. The first showing fills the controls through OnInitDialog; OK arrives
 * at accept, which commits, runs OnOK and closes, or stays open if the form refuses.
 */
#include "app/desktop/form_dialog.h"

#include <utility>

#include <QKeyEvent>

#include "app/desktop/controls.h"
#include "app/desktop/qt_text.h"

namespace velafon {

FormDialog::FormDialog(std::string_view caption, QWidget* parent)
    : QDialog(parent), Form(static_cast<QWidget&>(*this)) {
  setWindowTitle(ToQt(caption));
  setAttribute(Qt::WA_QuitOnClose, false);
}

bool FormDialog::RunModal() {
  setWindowModality(Qt::WindowModal);
  return exec() == Accepted;
}

void FormDialog::setVisible(bool visible) {
  // Done here and not in the constructor, where overrides of a derived class are not yet reached.
  // A dialog that is hidden and shown again keeps its input.
  if (visible && !std::exchange(initialized_, true)) {
    OnInitDialog();
  }
  QDialog::setVisible(visible);
}

void FormDialog::accept() {
  if (Commit()) {
    OnOK();
    QDialog::accept();
  }
}

void FormDialog::OnHelp() const {
  if (const std::optional<HelpTopic> topic = GetHelpTopic()) {
    ShowHelpTopic(*topic);
  }
}

QDialogButtonBox* FormDialog::MakeButtonBox(std::string_view helpLabel) {
  auto* box = MakeChild<QDialogButtonBox>();
  SetControlId(*box->addButton(QDialogButtonBox::Ok), kOk);
  SetControlId(*box->addButton(QDialogButtonBox::Cancel), kCancel);
  if (!helpLabel.empty()) {
    QPushButton* help = box->addButton(ToQt(helpLabel), QDialogButtonBox::HelpRole);
    SetControlId(*help, kHelp);
    help->setEnabled(GetHelpTopic().has_value());
  }
  // accept is virtual, so this reaches the override that commits.
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // Cancel skips Commit, but does not take back what earlier clicks have stored.
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(box, &QDialogButtonBox::helpRequested, this, [this] { OnHelp(); });
  return box;
}

void FormDialog::SetInitialSize(int characters, int lines) {
  // With 0 lines the wanted height is 0, and expandedTo raises it to that of the size hint.
  const QSize wanted(characters * fontMetrics().averageCharWidth(), lines * fontMetrics().height());
  resize(wanted.expandedTo(sizeHint()));
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    OnHelp();
  } else {
    QDialog::keyPressEvent(event);
  }
}

}  // namespace velafon
