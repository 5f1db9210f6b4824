#pragma once

namespace velafon {

class IDialogEventSource;

enum class DialogEvent { kDestroyed };

class IDialogEventListener {
 public:
  virtual ~IDialogEventListener() = default;

  /// The dialog's window has gone for good. Its object must not be deleted from within this call.
  virtual void OnDialogEvent(DialogEvent event, IDialogEventSource& source) = 0;
};

/// How a modeless dialog tells its holder that it was closed.
class IDialogEventSource {
 public:
  virtual ~IDialogEventSource() = default;

  virtual void AddListener(IDialogEventListener* listener) = 0;
  virtual bool RemoveListener(IDialogEventListener* listener) = 0;
};

}  // namespace velafon
