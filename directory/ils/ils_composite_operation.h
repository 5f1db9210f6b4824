#pragma once

#include <deque>

#include "directory/ils/ils_operation.h"

namespace velafon {

struct ILSOperationStep {
  Ref<ILSOperation> operation;
  bool mandatory = false;
};

/// Runs operations one after the other, and fails as soon as a mandatory one does. Closing it
/// closes those that are not over.
class ILSCompositeOperation : public ILSOperation, private ILSOperationListener {
 protected:
  enum class Step { kOptional, kMandatory };

  using ILSOperation::ILSOperation;

  virtual void BuildSteps(const ILSObject& object) = 0;
  /// Also attaches the operation to the object.
  void AddStep(const Ref<ILSOperation>& operation, Step step);

 private:
  LDAPRequest* CreateRequest(LDAPSession& /*session*/) override { return nullptr; }
  bool SessionSendRequest() override;
  void OnClosed() override;
  void OnILSOperationEvent(const ILSOperationEvent& event, ILSOperation& operation) override;
  void RunNextStep();
  void CloseCurrentStep();

  std::deque<ILSOperationStep> steps_;
  ILSOperationStep currentStep_;
};

}  // namespace velafon
