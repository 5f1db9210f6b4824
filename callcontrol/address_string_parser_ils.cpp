/*
 * Reads the fields in grammar order without stopping at a failure, and looks at the error once at
 * the end.
 */
#include "callcontrol/address_string_parser_ils.h"

#include "call/address_fields.h"
#include "directory/ldap/ldap_port.h"

namespace velafon {

std::unique_ptr<ParsedAddress> AddressStringParserILS::Parse(std::string_view text) {
  auto address = std::make_unique<ParsedAddressILS>(text);
  AddressFields fields(text, kProtocolILS, "not an ILS address string");
  address->person = fields.Read();
  fields.Require(!address->person.empty(), "called person's name expected");
  // Read in a statement of its own, because the order in which arguments are evaluated is not
  // fixed. "ILS:bob" leaves the host empty and gets the default port.
  const std::string host =
      fields.HasNext() ? fields.ReadHost("ILS server IP address or computer name expected") : "";
  address->server.Set(
      host, fields.ReadFinalPort(kLDAPPort, "optional ILS server TCP port number expected"));
  if (fields.GetError()) {
    return SetError(*fields.GetError());
  }
  return address;
}

}  // namespace velafon
