/*
 * Edits the directory server, whether the user logs on to it and how the user is listed there. The
 * fields, boxes and handlers all work on the shared options. Opening the browser therefore commits
 * the page first, while the default port is set in the options and then shown. OnInitPage attaches
 * the status line to the registration controller.
 */
#include "app/options/page_ils.h"

#include "app/desktop/controls.h"
#include "app/desktop/layouts.h"
#include "app/desktop/phone.h"
#include "app/desktop/require_subsystem.h"
#include "app/options/status_windows.h"
#include "directory/ldap/ldap_port.h"

namespace velafon {

CPropPageOptionsILS::CPropPageOptionsILS(Options& options)
    : CPropPage("ILS Directory", HelpTopic::kIls, options) {
  auto* status = MakeControl<CILSStatusWnd>(kStatus);
  MakeReadOnly(*status);
  QLayout* server = MakeFields({
      {"&Address:", MakeEdit(kServer, options.ServerAddress)},
      {"&Port:",
       MakeRow(
           {MakeNumberEdit(kPort, options.ServerPort, kPortRange),
            MakeButton(kDefaultPort, "Use de&fault", [this] { OnDefaultPort(); }), Stretch(),
            MakeButton(kOpenBrowser, "Open ILS Directory Browser", [this] { OnOpenBrowser(); })})},
  });
  setLayout(MakeColumn({
      MakeGroup("Directory server", server),
      MakeCheck(kLogOn, "&Log on to the specified ILS directory", Flag::Of(options.UseILS),
                [this] { OnLogOn(); }),
      Indented(MakeCheck(kDontList, "&Do not list my name in the directory",
                         Flag::Of(options.DontList))),
      Indented(MakeCategories()),
      MakeFields({{"&Status:", status}}),
      Stretch(),
  }));
}

QWidget* CPropPageOptionsILS::MakeCategories() {
  // Each box stands for one bit of the same UserCategory value, so the categories can be combined.
  const auto category = [this](int id, std::string_view label, UserCategoryFlag bit) {
    return MakeCheck(id, label, Flag::Bit(options_.UserCategory, bit));
  };
  QWidget* group =
      MakeGroup("User &category", MakeRow({category(kPersonal, "&Personal", kCategoryPersonal),
                                           category(kBusiness, "&Business", kCategoryBusiness),
                                           category(kAdult, "Adul&t", kCategoryAdult), Stretch()}));
  // The group needs an id of its own, because UpdateControls switches the three boxes together
  // through it.
  SetControlId(*group, kCategories);
  return group;
}

void CPropPageOptionsILS::OnInitPage() {
  FindControl<CILSStatusWnd>(*this, kStatus)->Attach(FindSubsystem(kILSRegistrationControllerName));
}

void CPropPageOptionsILS::UpdateControls() {
  Enable({kDontList, kCategories}, options_.UseILS);
}

void CPropPageOptionsILS::OnDefaultPort() {
  // The option is changed first; ShowValues then brings it into the number field.
  options_.ServerPort = kLDAPPort;
  ShowValues();
}

void CPropPageOptionsILS::OnOpenBrowser() {
  // If Commit fails, phone is null and nothing is opened. Otherwise the browser gets the address
  // and port as they stand on the page.
  IPhone* phone = Commit() ? RequireSubsystem(kPhoneName, window()) : nullptr;
  if (phone && !phone->OpenILSDirectory(options_.ServerAddress, options_.ServerPort)) {
    Tell("Failed to open ILS Directory browsing", MessageIcon::kError);
  }
}

void CPropPageOptionsILS::OnLogOn() {
  // This only tells the user; the box stays ticked even without an e-mail address.
  if (options_.UseILS && options_.Email.empty()) {
    Tell(
        "In order to log on to the ILS directory you must specify your e-mail address (on General "
        "page) which will be used by others to phone you through ILS");
  }
}

}  // namespace velafon
