#pragma once

#include "platform/device.h"

namespace velafon {

/// Closes a running phone and checks the system. False when the installation must be cancelled.
bool PrepareInstallation(Device& device);

/// Tells the user that the device needs a reset and requests it.
void FinishInstallation(Device& device);

/// Closes a running phone.
void PrepareRemoval(Device& device);

}  // namespace velafon
