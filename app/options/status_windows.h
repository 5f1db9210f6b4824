/*
 * Shows the registration state of the gatekeeper and of the ILS directory as lines of text. The
 * shared template keeps the controller pointer and the listener registration in step, while each
 * subclass supplies the text and turns state changes into a Refresh. A line must stop listening
 * before it goes away, since it is registered with the controller by its address.
 */
#pragma once

#include <QLineEdit>

#include "directory/ils/ils_registration_controller.h"
#include "h323/ras/ras_registration_controller.h"

namespace velafon {

/// A read-only line that follows the state of a registration controller, which it does not own.
/// Without a controller it is empty.
template <typename Controller, typename Listener>
class RegistrationStatusLine : public QLineEdit, protected Listener {
 public:
  explicit RegistrationStatusLine(QWidget* parent = nullptr) : QLineEdit(parent) {
    setReadOnly(true);
  }
  ~RegistrationStatusLine() override { StopListening(); }

  void Attach(Controller* controller) {
    // The old controller is left before the pointer is replaced, or it would go on calling this
    // line. Attaching the same controller again therefore does not register the line twice.
    StopListening();
    controller_ = controller;
    if (controller_) {
      controller_->AddListener(this);
    }
    Refresh();
  }

  void Detach() { Attach(nullptr); }

  void Refresh() {
    setText(controller_ ? QString::fromStdString(GetText(*controller_)) : QString());
    // Shows the start of a text that is longer than the line.
    setCursorPosition(0);
  }

 protected:
  virtual std::string GetText(const Controller& controller) const = 0;

  /// Leaves the text as it is.
  void StopListening() {
    if (controller_) {
      // The pointer is cleared along with the removal, so a second call, such as the one from the
      // destructor, does nothing.
      std::exchange(controller_, nullptr)->RemoveListener(this);
    }
  }

 private:
  Controller* controller_ = nullptr;
};

class CGatekeeperStatusWnd final
    : public RegistrationStatusLine<RASRegistrationController, RASRegistrationControllerListener> {
 public:
  using RegistrationStatusLine::RegistrationStatusLine;

 private:
  std::string GetText(const RASRegistrationController& controller) const override {
    return controller.GetStateText();
  }

  void OnRegistrationControllerEvent(RASRegistrationControllerEventType type,
                                     RASRegistrationController& /*controller*/,
                                     uint32_t /*argument*/) override {
    if (type == RASRegistrationControllerEventType::kStateChanged) {
      Refresh();
    }
  }
};

class CILSStatusWnd final
    : public RegistrationStatusLine<ILSRegistrationController, ILSRegistrationControllerListener> {
 public:
  using RegistrationStatusLine::RegistrationStatusLine;

 private:
  std::string GetText(const ILSRegistrationController& controller) const override {
    return controller.GetStatusText();
  }

  void OnILSRegistrationEvent(const ILSRegistrationEvent& event,
                              ILSRegistrationController& /*controller*/) override {
    if (event.type == ILSRegistrationEventType::kStateChanged) {
      Refresh();
    } else if (event.type == ILSRegistrationEventType::kClosed) {
      // Lets go of the closed controller and keeps the last text; the destructor then no longer
      // touches that controller.
      StopListening();
    }
  }
};

}  // namespace velafon
