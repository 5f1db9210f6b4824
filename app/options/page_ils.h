/*
 * Builds its controls in the constructor, ties them to the shared options and handles its buttons
 * and the log-on box privately.
 */
#pragma once

#include "app/options/prop_page.h"

namespace velafon {

/// The directory server, and how the user is listed there.
class CPropPageOptionsILS : public CPropPage {
 public:
  // Controls are looked up from their own page, so another page may use the same number, as the
  // H.323 page does with 1138.
  enum Control {
    kServer = 1131,
    kPort = 1132,
    kDefaultPort = 1133,
    kOpenBrowser = 1134,
    kLogOn = 1135,
    kDontList = 1136,
    kStatus = 1138,
    kPersonal = 1139,
    kBusiness = 1140,
    kAdult = 1141,
    kCategories = 1143,
  };

  explicit CPropPageOptionsILS(Options& options);

 private:
  void OnInitPage() override;
  void UpdateControls() override;

  QWidget* MakeCategories();
  void OnDefaultPort();
  void OnOpenBrowser();
  void OnLogOn();
};

}  // namespace velafon
