#pragma once

#include <functional>

#include <QDialog>

#include "app/desktop/repeating_timer.h"
#include "call/session_info.h"

class QLabel;

namespace velafon {

/// Announces one ringing call. It never touches the call, and answers once at the most: when it is
/// closed in any way but by its destruction.
class CDlgIncomingCall final : public QDialog {
 public:
  enum ControlId : int { kCountdown = 1052, kCaller = 1108, kOrigin = 1109, kProgram = 1111 };

  /// `onAnswer` must not destroy the dialog.
  CDlgIncomingCall(const SessionInfo& session, std::function<void(bool accepted)> onAnswer);

  void done(int result) override;

 private:
  QLayout* MakeLines(const SessionInfo& session);
  QWidget* MakeButtons();
  void CountDown();
  void ShowCountdown();

  std::function<void(bool accepted)> onAnswer_;
  QLabel* countdownLine_ = nullptr;
  int countdown_ = 0;
  RepeatingTimer countdownTimer_;
};

}  // namespace velafon
