#include "app/main_window/ils_log_on_logger.h"

#include "core/log.h"
#include "core/log_colors.h"

namespace velafon {
namespace {

constexpr std::string_view kSource = "ILS";

void LogProgress(std::string_view text) {
  Log(LogLevel::kInfo, kSource) << Blue(kSource) << ": " << text;
}

}  // namespace

void CILSLogOnLogger::Attach(ILSRegistrationController* controller) {
  if (controller_) {
    controller_->RemoveListener(this);
  }
  controller_ = controller;
  if (controller_) {
    controller_->AddListener(this);
  }
}

void CILSLogOnLogger::OnILSRegistrationEvent(const ILSRegistrationEvent& event,
                                             ILSRegistrationController& controller) {
  switch (event.type) {
    case ILSRegistrationEventType::kRegistering:
      LogProgress("logging on to the directory...");
      break;
    case ILSRegistrationEventType::kRegistered:
      if (const Ref<ILSObject> object = controller.GetILSObject()) {
        LogProgress("logged on to the directory at " +
                    Green(object->GetServerAddress().ToTextWithPort()));
      }
      break;
    case ILSRegistrationEventType::kRegistrationFailed:
      Log(LogLevel::kError, kSource) << Red(kSource) << ": failed to log on to the directory";
      break;
    case ILSRegistrationEventType::kUnregistering:
      LogProgress("logging off from the directory...");
      break;
    case ILSRegistrationEventType::kUnregistered:
      LogProgress("logged off from the directory");
      break;
    case ILSRegistrationEventType::kStateChanged:
    case ILSRegistrationEventType::kClosed:
      break;
  }
}

}  // namespace velafon
