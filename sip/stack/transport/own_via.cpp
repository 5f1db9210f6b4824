#include "sip/stack/transport/own_via.h"

#include "core/local_address.h"
#include "core/options.h"
#include "sip/stack/sip_log.h"

namespace velafon {

bool IsOwnVia(const CViaParm& via) {
  const IPAddressPort expected{GetLocalTransportAddress().address, GetOptions().SIPLocalPort};
  if (IPAddressPort{via.m_sentBy.m_host.GetIPAddress(), via.m_sentBy.GetPort()} == expected) {
    return true;
  }
  LogSIP(LogLevel::kNotice) << "This is a response to alien request:\n\texpected "
                            << expected.ToShortTextWithPort() << " but got "
                            << PeerText(via.m_sentBy.ToString());
  return false;
}

}  // namespace velafon
