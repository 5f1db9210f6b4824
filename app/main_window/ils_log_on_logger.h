#pragma once

#include "directory/ils/ils_registration_controller.h"

namespace velafon {

/// Writes the directory's log-on and log-off into the log.
class CILSLogOnLogger final : private ILSRegistrationControllerListener {
 public:
  CILSLogOnLogger() = default;
  CILSLogOnLogger(const CILSLogOnLogger&) = delete;
  CILSLogOnLogger& operator=(const CILSLogOnLogger&) = delete;
  ~CILSLogOnLogger() override { Attach(nullptr); }

  void Attach(ILSRegistrationController* controller);

 private:
  void OnILSRegistrationEvent(const ILSRegistrationEvent& event,
                              ILSRegistrationController& controller) override;

  ILSRegistrationController* controller_ = nullptr;
};

}  // namespace velafon
