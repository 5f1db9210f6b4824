#pragma once

#include <deque>
#include <string>

#include <QPointer>
#include <QWidget>

#include "app/desktop/message_box.h"
#include "platform/lifetime.h"

namespace velafon {

struct DeferredMessageBox {
  bool operator==(const DeferredMessageBox&) const = default;

  std::string text;
  MessageIcon icon = MessageIcon::kNone;
  std::string caption = std::string(kProgramName);
};

/// Message boxes for code that must not wait. They are shown from the message loop, one at a time,
/// so that a peer cannot pile them up. Each is centred on the window that asked (see AskingWindow),
/// or else on the one that the user was in when it was posted, while that window is still shown
/// and not minimised.
class DeferredMessages {
 public:
  explicit DeferredMessages(QWidget& window) : window_(window) {}

  /// Drops a message that is waiting or on show already.
  void Post(DeferredMessageBox message);

 private:
  void PostNext();
  void OnDeferredMessageBox();

  struct Waiting {
    DeferredMessageBox message;
    QPointer<QWidget> asker;
  };

  QWidget& window_;
  std::deque<Waiting> messages_;  // The first is on show, or about to be.
  Lifetime lifetime_;
};

}  // namespace velafon
