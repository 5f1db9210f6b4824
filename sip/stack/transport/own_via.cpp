/*
 * Compares the sent-by of a response's Via with the phone's own address and SIP port, and logs a
 * mismatch.
 */
#include "sip/stack/transport/own_via.h"

#include "core/local_address.h"
#include "core/options.h"
#include "sip/stack/sip_log.h"

namespace velafon {

bool IsOwnVia(const CViaParm& via, IPAddressPort named) {
  const IPAddressPort expected{named.address, GetOptions().SIPLocalPort};
  const IPAddressPort sentBy{via.m_sentBy.m_host.GetIPAddress(), via.m_sentBy.GetPort()};
  // The port has to match either way; only the address may differ, if it is a local one.
  if (sentBy == expected || (sentBy.port == expected.port && IsLocalAddress(sentBy.address))) {
    return true;
  }
  LogSIP(LogLevel::kNotice) << "This is a response to alien request:\n\texpected "
                            << expected.ToShortTextWithPort() << " but got "
                            << PeerText(via.m_sentBy.ToString());
  return false;
}

}  // namespace velafon
