#pragma once

#include <string>

#include "app/address_book/conflict_resolver.h"
#include "app/gateways/gateway_profile_executive.h"
#include "callcontrol/phone_services.h"
#include "core/log_manager.h"
#include "core/subsystem_registry.h"
#include "core/timer_manager.h"
#include "media/multimedia_engine.h"

namespace velafon {

/// The named services that the phone runs on, created and registered from the first member to the
/// last and taken down in reverse. It needs the message loop.
class Subsystems {
 public:
  /// Without a name there is no log file.
  explicit Subsystems(const std::string& logFile);

 private:
  SubsystemRegistration engineRegistration_{kMultimediaEngineName, &GetMultimediaEngine()};
  TimerManager timers_;
  SubsystemRegistration timersRegistration_{kTimerManagerName, &timers_};
  LogManager logs_;
  SubsystemRegistration logsRegistration_{kLogManagerName, &logs_};
  // Before the services, so that nothing they say while they start is lost.
  Ref<LogCategory> systemLog_;
  CGatewayProfileExecutive gateways_;
  SubsystemRegistration gatewaysRegistration_{kGatewayProfileExecutiveName, &gateways_};
  PhoneServices services_;
  CAddressBookConflictResolver resolver_;
  SubsystemRegistration resolverRegistration_{kAddressBookConflictResolverName, &resolver_};
};

}  // namespace velafon
