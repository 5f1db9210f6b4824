#pragma once

#include "app/desktop/message_box.h"
#include "core/format.h"
#include "core/subsystem_registry.h"

namespace velafon {

/// FindSubsystem for a dialog's command: it tells the user if the service is absent.
template <typename T>
T* RequireSubsystem(SubsystemName<T> name, QWidget* window) {
  T* service = FindSubsystem(name);
  if (!service) {
    ShowMessageBox(Format(R"(Internal error: failed to locate "%s" subsytem)", name.text),
                   {.icon = MessageIcon::kError, .parent = window});
  }
  return service;
}

}  // namespace velafon
