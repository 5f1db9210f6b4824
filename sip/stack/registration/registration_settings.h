/*
 * Copies the registration options into one value, trimming three of the texts, so that two moments
 * can be compared for a change that matters to the registration.
 */
#pragma once

#include <string>

#include "core/ip_address_port.h"
#include "core/options.h"
#include "platform/text.h"

namespace velafon {

/// The options that a registration depends on, as they were at one moment.
struct SIPRegistrationSettings {
  static SIPRegistrationSettings Load() {
    const Options& options = GetOptions();
    // The initializers must keep the order in which the fields are declared. A new option needs
    // both a field and a line here, or it keeps its default and operator== never sees it change.
    return {.UseOutboundProxy = options.UseOutboundProxy,
            .RegisterOnProxy = options.RegisterOnProxy,
            .ProxyAddress = options.ProxyAddress,
            .ProxyPort = static_cast<uint32_t>(options.ProxyPort),
            .AddressOfRecord = std::string(Trim(options.AddressOfRecord)),
            .ProxyDomain = std::string(Trim(options.ProxyDomain)),
            .ProxyUserName = std::string(Trim(options.GetSIPCredentials().user)),
            .ProxyUserPassword = options.ProxyUserPassword,
            .PreferredRegistrationTCP = options.PreferredRegistrationTCP};
  }

  bool operator==(const SIPRegistrationSettings&) const = default;

  // RegisterOnProxy counts for nothing while UseOutboundProxy is off.
  bool WantsRegistration() const { return UseOutboundProxy && RegisterOnProxy; }

  bool UseOutboundProxy = false;
  bool RegisterOnProxy = false;
  IPAddressPort ProxyAddress;
  uint32_t ProxyPort = 0;
  std::string AddressOfRecord;
  std::string ProxyDomain;
  std::string ProxyUserName;
  std::string ProxyUserPassword;
  bool PreferredRegistrationTCP = true;
};

}  // namespace velafon
