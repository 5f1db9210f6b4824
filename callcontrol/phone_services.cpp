/*
 * Starts the directory clients and fills the list of dial-string parsers; LDAP is initialized
 * first because the ILS client is handed a pointer to it.
 */
#include "callcontrol/phone_services.h"

#include <memory>

#include "callcontrol/address_string_parser_ils.h"
#include "callcontrol/address_string_parser_sip.h"
#include "h323/address_string_parser_h323.h"

namespace velafon {

PhoneServices::PhoneServices() {
  ldap_.Initialize();
  ils_.Initialize(&ldap_);
  parsers_.AddParser(std::make_unique<AddressStringParserH323>());
  parsers_.AddParser(std::make_unique<AddressStringParserSIP>());
  parsers_.AddParser(std::make_unique<AddressStringParserILS>());
}

}  // namespace velafon
