#pragma once

#include "app/options/prop_page.h"

namespace velafon {

/// What happens to incoming calls, which address the phone gives out and which protocol it prefers.
class CPropPageOptionsCalling : public CPropPage {
 public:
  enum Control {
    kAutoAccept = 1015,
    kDoNotDisturb = 1026,
    kAutoIgnore = 1028,
    kUseHostAddress = 1056,
    kHostAddress = 1059,
    kAutoIgnoreTimeout = 1110,
    kPreferH323 = 1111,
    kPreferSIP = 1112,
    kSecondsLabel = 1113,
  };

  explicit CPropPageOptionsCalling(Options& options);

 private:
  void OnInitPage() override;
  void UpdateControls() override;

  QComboBox* hostAddresses_;
};

}  // namespace velafon
