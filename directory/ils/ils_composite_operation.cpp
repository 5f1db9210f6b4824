#include "directory/ils/ils_composite_operation.h"

#include <utility>

#include "directory/ils/ils_object.h"

namespace velafon {

void ILSCompositeOperation::AddStep(const Ref<ILSOperation>& operation, Step step) {
  steps_.push_back({operation, step == Step::kMandatory});
  GetObject()->AttachOperation(operation);
}

bool ILSCompositeOperation::SessionSendRequest() {
  SetState(ILSOperationState::kInProgress);
  BuildSteps(*GetObject());
  RunNextStep();
  return true;
}

void ILSCompositeOperation::RunNextStep() {
  for (CloseCurrentStep(); !steps_.empty(); CloseCurrentStep()) {
    currentStep_ = std::move(steps_.front());
    steps_.pop_front();
    currentStep_.operation->AddListener(this);
    if (currentStep_.operation->Perform()) {
      return;
    }
    if (currentStep_.mandatory) {
      Finish(false);
      return;
    }
  }
  Finish(true);
}

void ILSCompositeOperation::OnILSOperationEvent(const ILSOperationEvent& event,
                                                ILSOperation& /*operation*/) {
  using enum ILSOperationEventType;
  const Ref self(this);
  const bool failed = event.type == kFailed || event.type == kClosed;
  if (failed && currentStep_.mandatory) {
    Finish(false);
  } else if (failed || event.type == kSucceeded) {
    RunNextStep();
  }
}

void ILSCompositeOperation::OnClosed() {
  CloseCurrentStep();
  for (const ILSOperationStep& step : std::exchange(steps_, {})) {
    step.operation->Close();
  }
}

void ILSCompositeOperation::CloseCurrentStep() {
  if (const Ref<ILSOperation> operation = std::move(currentStep_.operation)) {
    operation->RemoveListener(this);
    operation->Close();
  }
}

}  // namespace velafon
