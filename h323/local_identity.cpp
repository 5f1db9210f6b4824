/*
 * Derives the names and aliases that the endpoint presents from the current options, and finds out
 * by a trial bind whether the call-signalling port can be had.
 */
#include "h323/local_identity.h"

#include "asn1/builder.h"
#include "core/options.h"
#include "h323/alias_address.h"
#include "h323/transport_address.h"
#include "platform/socket.h"

namespace velafon {

std::string GetLocalDisplayName() {
  const Options& options = GetOptions();
  // The space goes in only between two names that are both there, so a lone first or last name has
  // none beside it.
  std::string name = options.NameFirst;
  if (!name.empty() && !options.NameLast.empty()) {
    name += ' ';
  }
  name += options.NameLast;
  return name.empty() ? "Brimvale® Velafon User" : name;
}

ASN1ValuePtr BuildLocalAliasList() {
  const Options& options = GetOptions();
  ASN1Builder list(CreateAliasAddressList({}));
  if (!options.UseGatekeeper) {
    list.Append() = CreateH323IDAlias(GetLocalDisplayName());
    return list.Take();
  }
  // With a gatekeeper but neither option set, the list is returned empty.
  if (options.UseGatekeeperAccount) {
    list.Append() = CreateH323IDAlias(options.GatekeeperAccount);
  }
  if (options.UseGatekeeperPhone) {
    list.Append() = CreateE164Alias(options.GatekeeperPhone);
  }
  return list.Take();
}

bool IsH323PortInUse() {
  Socket socket;
  // A socket that cannot be opened counts as a port in use, just like a failed bind.
  return socket.Open(SocketType::kStream) != 0 ||
         socket.Bind(IPAddressPortToSockaddr({.port = kCallSignallingPort})) != 0;
}

}  // namespace velafon
