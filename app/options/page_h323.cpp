/*
 * Edits how H.323 calls are routed: through a gateway, a gateway profile, a gatekeeper or none of
 * them. A handler reads the option that its box has just changed, and a ticked route goes through
 * UseOnly, which clears the other routes and shows the result. The gatekeeper's status line is
 * made with the page but follows its controller only from OnInitPage on.
 */
#include "app/options/page_h323.h"

#include "app/desktop/controls.h"
#include "app/desktop/layouts.h"
#include "app/gateways/dlg_gateway_profiles.h"
#include "app/gateways/known_profiles.h"
#include "app/options/dlg_advanced_h323.h"
#include "app/options/status_windows.h"

namespace velafon {

CPropPageOptionsH323::CPropPageOptionsH323(Options& options)
    : CPropPage("H.323", HelpTopic::kH323Options, options) {
  QLayout* gateways = MakeFields({
      {MakeCheck(kUseGateway, "Use Gate&way:", Flag::Of(options.UseGateway),
                 [this] { OnUseGateway(); }),
       MakeAddressEdit(kGatewayAddress, options.GatewayAddress)},
      {MakeCheck(kUseProfile, "Use Gateway &Profile", Flag::Of(options.UseGatewayProfile),
                 [this] { OnUseProfile(); }),
       MakeButton(kManageProfiles, "&Manage Gateway Profiles...", [this] { OnManageProfiles(); })},
  });
  setLayout(MakeColumn({
      MakeGroup("Gateway", gateways),
      MakeGroup("Gatekeeper", MakeGatekeeperFields()),
      MakeRow({Stretch(), MakeButton(kAdvanced, "Advanced H.323 Options...",
                                     [this] { CDlgAdvancedH323(options_, this).RunModal(); })}),
      Stretch(),
  }));
}

QLayout* CPropPageOptionsH323::MakeGatekeeperFields() {
  // Created without a controller, the line stays empty until OnInitPage attaches one.
  auto* status = MakeControl<CGatekeeperStatusWnd>(kStatus);
  MakeReadOnly(*status);
  return MakeFields({
      {MakeCheck(kUseGatekeeper, "Use Gate&keper:", Flag::Of(options_.UseGatekeeper),
                 [this] { OnUseGatekeeper(); }),
       MakeAddressEdit(kGatekeeperAddress, options_.GatekeeperAddress)},
      {MakeCheck(kUseAccount, "Use account name:", Flag::Of(options_.UseGatekeeperAccount),
                 [this] { OnUseAlias(options_.UseGatekeeperAccount); }),
       MakeEdit(kAccount, options_.GatekeeperAccount)},
      {MakeCheck(kUsePhone, "Use phone number:", Flag::Of(options_.UseGatekeeperPhone),
                 [this] { OnUseAlias(options_.UseGatekeeperPhone); }),
       MakeEdit(kPhone, options_.GatekeeperPhone)},
      {.label = "&Password:",
       .field = MakePasswordEdit(kPassword, options_.GatekeeperPassword),
       .indented = true},
      {.label = "&Status:", .field = status, .indented = true},
  });
}

void CPropPageOptionsH323::OnInitPage() {
  // Attach accepts null, so without such a controller the page still works and the status is
  // empty.
  FindControl<CGatekeeperStatusWnd>(*this, kStatus)
      ->Attach(FindSubsystem(kRASRegistrationControllerName));
}

void CPropPageOptionsH323::UpdateControls() {
  Enable({kGatewayAddress}, options_.UseGateway);
  // The password depends on the gatekeeper alone, while the account and the phone number also need
  // their own box ticked.
  Enable({kGatekeeperAddress, kUseAccount, kUsePhone, kPassword}, options_.UseGatekeeper);
  Enable({kAccount}, options_.UseGatekeeper && options_.UseGatekeeperAccount);
  Enable({kPhone}, options_.UseGatekeeper && options_.UseGatekeeperPhone);
}

void CPropPageOptionsH323::UseOnly(bool& route) {
  // The order matters: route refers to one of these three flags, so setting it before the clearing
  // would leave all of them off.
  options_.UseGateway = options_.UseGatewayProfile = options_.UseGatekeeper = false;
  route = true;
  ShowValues();
}

void CPropPageOptionsH323::OnUseGateway() {
  if (options_.UseGateway) {
    UseOnly(options_.UseGateway);
  }
}

void CPropPageOptionsH323::OnUseProfile() {
  if (!options_.UseGatewayProfile) {
    return;
  }
  // The other routes are cleared before the profile is checked. If there is still no usable
  // profile after the manager closes, this flag is cleared too and no route remains on.
  UseOnly(options_.UseGatewayProfile);
  if (!IsUsableProfile(options_.GatewayProfileName)) {
    OnManageProfiles();
  }
  if (!IsUsableProfile(options_.GatewayProfileName)) {
    Tell("Gateway profile is not selected or invalid. Gateway profile usage disabled.",
         MessageIcon::kError);
    options_.UseGatewayProfile = false;
    ShowValues();
  }
}

void CPropPageOptionsH323::OnUseGatekeeper() {
  if (options_.UseGatekeeper) {
    // An account or phone box that is ticked while its text is empty gets cleared here (true &
    // false gives false). A flag that is off stays off.
    options_.UseGatekeeperAccount &= !options_.GatekeeperAccount.empty();
    options_.UseGatekeeperPhone &= !options_.GatekeeperPhone.empty();
    UseOnly(options_.UseGatekeeper);
  }
}

void CPropPageOptionsH323::OnUseAlias(bool used) {
  // Clearing an alias box changes nothing else; the gatekeeper stays chosen.
  if (used) {
    UseOnly(options_.UseGatekeeper);
  }
}

void CPropPageOptionsH323::OnManageProfiles() {
  ManageGatewayProfiles(options_.GatewayProfileName, this);
}

}  // namespace velafon
