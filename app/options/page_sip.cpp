/*
 * Edits the outbound proxy and the registration on it. The constructor lays out two groups whose
 * fields are tied to the shared options. UpdateControls makes them depend on each other: the proxy
 * box opens its address, its port and the register box, and both boxes together open the
 * registration fields.
 */
#include "app/options/page_sip.h"

#include "app/desktop/layouts.h"

namespace velafon {

CPropPageOptionsSIP2::CPropPageOptionsSIP2(Options& options)
    : CPropPage("SIP", HelpTopic::kSipOptions, options) {
  QLayout* proxy = MakeColumn({
      MakeCheck(kUseProxy, "Use &Local Outbound Proxy", Flag::Of(options.UseOutboundProxy)),
      Indented(MakeFields({
          {"&Address:", MakeAddressEdit(kProxyAddress, options.ProxyAddress)},
          {"&Port:", MakeNumberEdit(kProxyPort, options.ProxyPort, kPortRange)},
      })),
  });
  QLayout* registration = MakeColumn({
      MakeCheck(kRegister, "&Register on proxy", Flag::Of(options.RegisterOnProxy)),
      Indented(MakeFields({
          {"R&egister As:", MakeEdit(kAddressOfRecord, options.AddressOfRecord)},
          {"&Domain:", MakeEdit(kDomain, options.ProxyDomain)},
          {"A&ccount:", MakeEdit(kAccount, options.ProxyUserName)},
          {"Pass&word:", MakePasswordEdit(kPassword, options.ProxyUserPassword)},
          {"Transport:",
           MakeRow({MakeRadio(kTCP, "TCP", Flag::Of(options.PreferredRegistrationTCP)),
                    MakeRadio(kUDP, "UDP", Flag::Of(options.PreferredRegistrationUDP)),
                    Stretch()})},
      })),
  });
  setLayout(
      MakeColumn({MakeGroup("Proxy", proxy), MakeGroup("Registration", registration), Stretch()}));
}

void CPropPageOptionsSIP2::UpdateControls() {
  Enable({kProxyAddress, kProxyPort, kRegister}, options_.UseOutboundProxy);
  // Both boxes count. With the proxy off and registering still ticked, false && true gives false,
  // so the fields are greyed although RegisterOnProxy keeps its value.
  Enable({kAddressOfRecord, kDomain, kAccount, kPassword, kTCP, kUDP},
         options_.UseOutboundProxy && options_.RegisterOnProxy);
}

}  // namespace velafon
