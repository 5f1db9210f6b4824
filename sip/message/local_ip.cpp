/*
 * Gives the phone's own address as text, and turns a text into an address with port 0.
 */
#include "sip/message/local_ip.h"

#include "core/host_name.h"
#include "core/local_address.h"

namespace velafon {

std::string GetLocalIPString() {
  return GetLocalTransportAddress().ToText();
}

IPAddressPort GetIPAddressFromString(std::string_view text) {
  return {ResolveAddress(text), 0};
}

}  // namespace velafon
