#pragma once

#include "app/options/prop_page.h"

namespace velafon {

/// The gateway, the gateway profile and the gatekeeper, of which at most one is used.
class CPropPageOptionsH323 : public CPropPage {
 public:
  enum Control {
    kUseGateway = 1013,
    kGatewayAddress = 1014,
    kUseGatekeeper = 1018,
    kGatekeeperAddress = 1021,
    kAccount = 1023,
    kPhone = 1024,
    kUseAccount = 1025,
    kPassword = 1026,
    kUsePhone = 1027,
    kStatus = 1138,
    kAdvanced = 1209,
    kUseProfile = 1230,
    kManageProfiles = 1232,
  };

  explicit CPropPageOptionsH323(Options& options);

 private:
  void OnInitPage() override;
  void UpdateControls() override;

  QLayout* MakeGatekeeperFields();
  /// Switches `route` on and the other two off.
  void UseOnly(bool& route);
  void OnUseGateway();
  void OnUseProfile();
  void OnUseGatekeeper();
  void OnUseAlias(bool used);
  void OnManageProfiles();
};

}  // namespace velafon
