#pragma once

#include "app/lists/dialog_event_source.h"
#include "app/lists/dlg_list_base.h"

namespace velafon {

/// A list dialog that stays open beside the main window. Once closed it is not shown again.
class ModelessListDialog : public CDlgListBase, public IDialogEventSource {
 public:
  /// Opens the window.
  void Create() { show(); }

  void done(int result) override {
    CDlgListBase::done(result);
    OnDestroy();
    listeners_.Notify(&IDialogEventListener::OnDialogEvent, DialogEvent::kDestroyed, *this);
  }

  void AddListener(IDialogEventListener* listener) override { listeners_.Add(listener); }
  bool RemoveListener(IDialogEventListener* listener) override {
    return listeners_.Remove(listener);
  }

 protected:
  using CDlgListBase::CDlgListBase;

  /// Lets go of whatever the dialog was following.
  virtual void OnDestroy() = 0;

 private:
  ListenerList<IDialogEventListener> listeners_;
};

}  // namespace velafon
