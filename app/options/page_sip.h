#pragma once

#include "app/options/prop_page.h"

namespace velafon {

/// The outbound proxy and the registration with it.
class CPropPageOptionsSIP2 : public CPropPage {
 public:
  enum Control {
    kUseProxy = 1116,
    kProxyAddress = 1117,
    kAccount = 1119,
    kPassword = 1120,
    kRegister = 1125,
    kProxyPort = 1187,
    kAddressOfRecord = 1188,
    kDomain = 1189,
    kTCP = 1196,
    kUDP = 1197,
  };

  explicit CPropPageOptionsSIP2(Options& options);

 private:
  void UpdateControls() override;
};

}  // namespace velafon
