/*
 * Shows who is calling, with buttons to accept or ignore, and passes the user's choice to a
 * callback. The buttons, closing the window and the countdown all end in done(), the one place
 * that answers. The countdown runs only if the options ask for it.
 */
#include "app/main_window/dlg_incoming_call.h"

#include <utility>

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include "app/desktop/controls.h"
#include "app/desktop/qt_text.h"
#include "app/main_window/call_button_colors.h"
#include "app/main_window/call_texts.h"
#include "app/main_window/control_ids.h"
#include "app/resources/icons.h"
#include "core/format.h"
#include "core/options.h"

namespace velafon {
namespace {

constexpr uint32_t kSecondMs = 1000;
constexpr int kIconSize = 48;
constexpr int kSpacing = 16;
constexpr int kLineWidthInCharacters = 60;
/// So that a caller cannot push the buttons off the screen.
constexpr int kMaxLineLength = 300;

}  // namespace

// It has no parent, so that it can be answered while the main window is hidden or blocked.
CDlgIncomingCall::CDlgIncomingCall(const SessionInfo& session, std::function<void(bool)> onAnswer)
    : QDialog(nullptr, Qt::WindowStaysOnTopHint),
      onAnswer_(std::move(onAnswer)),
      countdownTimer_(kSecondMs, [this] { CountDown(); }) {
  setWindowTitle("Velafon - Incoming Call");
  auto* icon = MakeChild<QLabel>(this);
  icon->setPixmap(GetProgramIcon().pixmap(kIconSize));
  auto* caller = MakeChild<QHBoxLayout>();
  caller->addWidget(icon, 0, Qt::AlignTop);
  caller->addLayout(MakeLines(session));

  auto* layout = MakeChild<QVBoxLayout>(this);
  // The dialog keeps to the size that its texts need, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
  layout->setSpacing(kSpacing);
  layout->addLayout(caller);
  layout->addWidget(MakeButtons());

  // The line exists only once MakeLines has run, so this has to follow the layout above.
  countdownLine_->setVisible(GetOptions().AutoIgnoreCalls);
  if (GetOptions().AutoIgnoreCalls) {
    countdown_ = GetOptions().AutoIgnoreTimeout;
    ShowCountdown();
    countdownTimer_.Start();
  }
}

QLayout* CDlgIncomingCall::MakeLines(const SessionInfo& session) {
  auto* lines = MakeChild<QVBoxLayout>();
  lines->setSpacing(kSpacing / 4);
  const auto addLine = [&](ControlId id, const std::string& text) {
    // simplified() turns line breaks and runs of blanks into single spaces, so a caller's name
    // cannot add lines of its own. It comes before the cut, so blanks do not use up the allowed
    // length.
    QLabel* line = MakePlainLabel(this, ToQt(text).simplified().left(kMaxLineLength));
    SetControlId(*line, id);
    line->setWordWrap(true);
    // With a fixed width a long text wraps and makes the dialog higher instead of wider.
    line->setFixedWidth(kLineWidthInCharacters * fontMetrics().averageCharWidth());
    lines->addWidget(line);
    return line;
  };
  const auto [who, origin, program] = GetCallerLines(session);
  QFont heading = font();
  heading.setBold(true);
  addLine(kCaller, who)->setFont(heading);
  addLine(kOrigin, origin);
  addLine(kProgram, program);
  // Empty for now; ShowCountdown fills it in.
  countdownLine_ = addLine(kCountdown, {});
  return lines;
}

QWidget* CDlgIncomingCall::MakeButtons() {
  auto* buttons = MakeChild<QDialogButtonBox>(this);
  QPushButton* acceptButton = buttons->addButton("&Accept", QDialogButtonBox::AcceptRole);
  SetControlId(*acceptButton, IDC_ACCEPT);
  SetControlId(*buttons->addButton("&Ignore", QDialogButtonBox::RejectRole), IDC_IGNORE);
  ColorAsCallButton(*acceptButton);
  // Return accepts the call, while Escape, as in other Qt dialogs, rejects it.
  acceptButton->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  return buttons;
}

// The timer stops first, so no later tick can reject a dialog that has been answered. The callback
// is taken out of the member before it runs, so a second done() finds it empty and does not answer
// again. It runs last, when the dialog is already hidden.
void CDlgIncomingCall::done(int result) {
  countdownTimer_.Stop();
  QDialog::done(result);
  if (const auto onAnswer = std::exchange(onAnswer_, nullptr)) {
    onAnswer(result == Accepted);
  }
}

// Runs once a second. From a timeout of 2 the first two ticks show 1 and 0, and the third rejects
// the call. A timeout of 0 rejects at the first tick.
void CDlgIncomingCall::CountDown() {
  if (countdown_ <= 0) {
    reject();
    return;
  }
  --countdown_;
  ShowCountdown();
}

void CDlgIncomingCall::ShowCountdown() {
  countdownLine_->setText(ToQt(Format("Auto Ignore this call after %d seconds", countdown_)));
}

}  // namespace velafon
