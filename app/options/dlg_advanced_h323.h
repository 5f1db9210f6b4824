/*
 * Declares a dialog that edits a copy of the advanced H.323 options and hands it back through
 * OnOK.
 */
#pragma once

#include "app/desktop/form_dialog.h"
#include "app/options/advanced_h323_values.h"

namespace velafon {

/// The calling number, the DTMF mode, how audio channels are opened, and re-registration.
class CDlgAdvancedH323 : public FormDialog {
 public:
  // The ids link the code that makes a control with the Enable, FindControl and FailAt calls that
  // look it up, so each must be unique within the dialog.
  enum Control {
    kDTMFMode = 1195,
    kReregister = 1205,
    kReregistrationInterval = 1206,
    kFailureAction = 1207,
    kFailureDescription = 1208,
    kUseDefault = 1215,
    kCallingNumber = 1216,
    kEarlyH245 = 1217,
    kTunneling = 1218,
    kFastStart = 1219,
    kOpenAfterRemote = 1220,
    kOnlyWhenSlave = 1221,
    kSymmetric = 1222,
    kHangUpWithoutOutgoing = 1223,
    kHangUpWithoutIncoming = 1224,
    kEnforce = 1225,
    kEnforceTime = 1226,
    kIncomingAudioTime = 1227,
  };

  /// Writes to `options` only on OK.
  CDlgAdvancedH323(Options& options, QWidget* parent);

 private:
  void UpdateControls() override;
  bool Validate() override;
  void OnOK() override { values_.WriteTo(options_); }

  QLayout* MakeSignallingFields();
  QLayout* MakeChannelFields();
  QLayout* MakeRegistrationFields();
  void OnUseDefault();

  // Held by reference until OnOK, so the options must outlive the dialog.
  Options& options_;
  // Times are whole seconds here: 1500 ms is shown as 2, and OK writes 2000 ms.
  AdvancedH323Values values_;
};

}  // namespace velafon
