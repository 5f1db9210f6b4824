/*
 * Turns an H.323 dial string into the ParsedAddress type that its leading keywords select. Parse()
 * sets up one AddressFields, which the reading functions consume from left to right, so the order
 * of their calls is the order of the fields in the string. A failed check does not end the
 * reading: the functions run on, and Parse() asks for the error once at the end. Code added here
 * must therefore cope with empty or wrong fields after a failed check.
 */
#include "h323/address_string_parser_h323.h"

#include <string>

#include "call/address_fields.h"
#include "h323/alias_address.h"
#include "h323/parsed_address.h"
#include "h323/transport_address.h"
#include "platform/text.h"

namespace velafon {
namespace {

using AddressPtr = std::unique_ptr<ParsedAddress>;

// Punctuation that people write in numbers is dropped before the checks: "+49 (30) 123-45" is read
// as "493012345". A field of punctuation alone thus counts as empty.
std::string ReadNumber(AddressFields& fields) {
  constexpr std::string_view kPunctuation = "- ()+";
  std::string number = fields.Read();
  std::erase_if(number, [&](char c) { return kPunctuation.find(c) != std::string_view::npos; });
  fields.Require(!number.empty(), "Telephone number (E.164 number) of the called party expected");
  fields.Require(IsValidE164Number(number),
                 "only digits, *, # and comma are permitted for telephone numbers");
  return number;
}

template <typename Address>
AddressPtr ReadCalledHost(AddressFields& fields, std::string_view text) {
  auto address = std::make_unique<Address>(text);
  // The host is read in a statement of its own because C++ does not fix the order in which
  // arguments are evaluated. With both reads inside the call of Set(), the port could be taken
  // from the host's field.
  const std::string host =
      fields.ReadHost("IP address or computer name of the called party expected");
  address->host.Set(host,
                    fields.ReadFinalPort(kCallSignallingPort,
                                         "optional call signalling TCP port number expected"));
  return address;
}

AddressPtr ReadGateway(AddressFields& fields, std::string_view text) {
  auto address = std::make_unique<ParsedAddressH323GW>(text);
  const std::string host = fields.ReadHost("H.323 gateway IP address or host name expected");
  address->number = ReadNumber(fields);
  address->gateway.Set(
      host, fields.ReadFinalPort(kCallSignallingPort,
                                 "optional call signalling TCP port of H.323 gateway expected"));
  return address;
}

AddressPtr ReadGatekeeperNumber(AddressFields& fields, std::string_view text) {
  auto address = std::make_unique<ParsedAddressH323GKE164>(text);
  address->number = ReadNumber(fields);
  fields.ExpectEnd();
  return address;
}

AddressPtr ReadGatekeeperName(AddressFields& fields, std::string_view text) {
  auto address = std::make_unique<ParsedAddressH323GKH323ID>(text);
  address->name = fields.Read();
  fields.Require(!address->name.empty(), "Name (H323-ID alias) of the called party expected");
  fields.Require(IsValidH323ID(address->name), "Specified name (H323-ID) is invalid");
  fields.ExpectEnd();
  return address;
}

AddressPtr ReadGatekeeper(AddressFields& fields, std::string_view text) {
  // Keywords are compared in upper case, so "gk" and "GK" are the same. The values after them keep
  // the case they were written in.
  const std::string subKind = ToUpper(fields.Read());
  if (subKind == "IP") {
    return ReadCalledHost<ParsedAddressH323GKIP>(fields, text);
  }
  if (subKind == "E164") {
    return ReadGatekeeperNumber(fields, text);
  }
  // With an unknown keyword, control still goes on to ReadGatekeeperName(). Its address is dropped
  // in Parse() because of the error required here.
  fields.Require(subKind == "H323ID", R"("IP", "H323ID" or "E164" expected)");
  return ReadGatekeeperName(fields, text);
}

AddressPtr ReadHunt(AddressFields& fields, std::string_view text) {
  auto address = std::make_unique<ParsedAddressH323GWHunt>(text);
  address->number = ReadNumber(fields);
  // The profile may be missing, and address->profile then keeps its initial value.
  if (fields.HasNext()) {
    address->profile = fields.ReadRest("optional gateway profile name expected");
  }
  return address;
}

AddressPtr ReadAddress(AddressFields& fields, std::string_view text) {
  const std::string kind = ToUpper(fields.Read());
  if (kind == "IP") {
    return ReadCalledHost<ParsedAddressH323IP>(fields, text);
  }
  if (kind == "GW") {
    return ReadGateway(fields, text);
  }
  if (kind == "GK") {
    return ReadGatekeeper(fields, text);
  }
  fields.Require(kind == "GWHUNT", R"("IP", "GW", "GK" or "GWHUNT" expected)");
  return ReadHunt(fields, text);
}

}  // namespace

std::unique_ptr<ParsedAddress> AddressStringParserH323::Parse(std::string_view text) {
  AddressFields fields(text, kProtocolH323, "not an H.323 address string");
  AddressPtr address = ReadAddress(fields, text);
  // This must come after the whole reading, since an address object is built even from a faulty
  // string.
  if (const std::optional<AddressError>& error = fields.GetError()) {
    return SetError(*error);
  }
  return address;
}

}  // namespace velafon
