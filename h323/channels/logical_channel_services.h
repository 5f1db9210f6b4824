#pragma once

#include "core/subsystem_registry.h"
#include "h323/channels/audio_logical_channel_factory.h"
#include "h323/channels/logical_channel_factory_manager.h"
#include "h323/channels/logical_channel_number_dispenser.h"

namespace velafon {

/// What the channels of all H.323 calls share. It is registered for as long as this object exists.
class LogicalChannelServices {
 public:
  LogicalChannelServices() { factories_.RegisterFactory(MakeRef<AudioLogicalChannelFactory>()); }

 private:
  LogicalChannelNumberDispenser dispenser_;
  SubsystemRegistration dispenserRegistration_{kLogicalChannelNumberDispenserName, &dispenser_};
  LogicalChannelFactoryManager factories_;
  SubsystemRegistration factoriesRegistration_{kLogicalChannelFactoryManagerName, &factories_};
};

}  // namespace velafon
