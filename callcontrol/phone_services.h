#pragma once

#include "call/address_string_parsing_manager.h"
#include "core/subsystem_registry.h"
#include "directory/ils/ils_client.h"
#include "directory/ils/ils_registration_controller.h"
#include "directory/ldap/ldap_client.h"
#include "h323/channels/logical_channel_services.h"

namespace velafon {

/// Creates and registers the services that calls look up by name: those of the H.323 channels, the
/// directory clients and the dial-string parsers. It needs the message loop, and must outlive the
/// call manager and its calls.
class PhoneServices {
 public:
  PhoneServices();

 private:
  LogicalChannelServices channels_;
  LDAPClient ldap_;
  SubsystemRegistration ldapRegistration_{kLDAPClientName, &ldap_};
  ILSClient ils_;
  SubsystemRegistration ilsRegistration_{kILSClientName, &ils_};
  ILSRegistrationController directory_{ils_};
  SubsystemRegistration directoryRegistration_{kILSRegistrationControllerName, &directory_};
  AddressStringParsingManager parsers_;
  SubsystemRegistration parsersRegistration_{kAddressStringParsingManagerName, &parsers_};
};

}  // namespace velafon
