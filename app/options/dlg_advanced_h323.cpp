/*
 * Lets the user edit the advanced H.323 options on a working copy, values_, which the constructor
 * fills from the options. The Make functions tie the controls to members of that copy, and
 * UpdateControls greys out the fields whose governing check box is off. Validate checks the copy,
 * and OnOK writes it back. Use default refills the copy, so it too changes nothing in the options
 * until OK.
 */
#include "app/options/dlg_advanced_h323.h"

#include "app/desktop/controls.h"
#include "app/desktop/layouts.h"
#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr size_t kMaxCallingNumberLength = 80;
constexpr NumberRange kTimeoutSeconds{0, 65535};
// Unlike the timeouts, which may be 0, a re-registration interval starts at 10 seconds.
constexpr NumberRange kIntervalSeconds{10, 65535};

// The index is a position in the kFailureAction list, so the order of that list's entries must
// match the values of the kReReg constants. A combo box without a selection gives -1, which ends
// in the default text.
const char* DescribeFailureAction(int index) {
  switch (index) {
    case kReRegKeepTrying:
      return "Description: Velafon will keep trying to re-register if the re-registration "
             "procedure fails after the specifed timeout.";
    case kReRegContinueUnregistered:
      return "Description: Velafon will stop attempts to re-register, alert the user, and disable "
             "gatekeeper usage if it fails to re-register after the specifed timeout.";
    default:
      return "There is no description for selected item";
  }
}

}  // namespace

CDlgAdvancedH323::CDlgAdvancedH323(Options& options, QWidget* parent)
    : FormDialog("Advanced H.323 Options", parent), options_(options), values_(options) {
  setLayout(MakeColumn({
      MakeGroup("Signalling", MakeSignallingFields()),
      MakeGroup("Audio channels", MakeChannelFields()),
      MakeGroup("Gatekeeper", MakeRegistrationFields()),
      Stretch(),
      MakeRow(
          {MakeButton(kUseDefault, "Use &default", [this] { OnUseDefault(); }), MakeButtonBox()}),
  }));
  // These two boxes are tied to no value, and UpdateControls does not touch them, so they stay
  // disabled for as long as the dialog is open.
  Enable({kFastStart, kTunneling}, false);
}

QLayout* CDlgAdvancedH323::MakeSignallingFields() {
  return MakeColumn({
      MakeFields({
          {"Calling Party Number:", MakeEdit(kCallingNumber, values_.callingPartyNumber)},
          {"Send DTMF &as:",
           MakeChoice(kDTMFMode, {"In-band", "Q.931 keypad", "H.245 alphanumeric"},
                      values_.dtmfMode)},
      }),
      MakeCheck(kEarlyH245, "Enable early H.245", Flag::Of(values_.earlyH245)),
      MakeControl<QCheckBox>(kFastStart, "Enable Fast-Start"),
      MakeControl<QCheckBox>(kTunneling, "Enable H.245 tunneling"),
  });
}

QLayout* CDlgAdvancedH323::MakeChannelFields() {
  // Each check box stands for one bit of the shared channelFlags, so ticking one leaves the
  // choices of the others as they are.
  const auto check = [this](int id, std::string_view label, OLCFlag bit) {
    return MakeCheck(id, label, Flag::Bit(values_.channelFlags, bit));
  };
  return MakeColumn({
      check(kOpenAfterRemote, "Open audio streams after remote opened", kOLCAfterRemote),
      Indented(MakeColumn({
          check(kOnlyWhenSlave, "Only when Slave", kOLCAfterRemoteOnlyWhenSlave),
          check(kSymmetric, "Symmetric mode (if possible)", kOLCSymmetric),
          MakeRow({check(kEnforce, "Enforce audio open in", kOLCForceAfterTimeout),
                   MakeNumberEdit(kEnforceTime, values_.enforceTime, kTimeoutSeconds), "seconds",
                   Stretch()}),
      })),
      check(kHangUpWithoutOutgoing, "Hangup if failed to open outgoing audio",
            kOLCHangUpWithoutOutgoingAudio),
      MakeRow({check(kHangUpWithoutIncoming, "Hangup if failed to open incoming audio in ",
                     kOLCHangUpWithoutIncomingAudio),
               MakeNumberEdit(kIncomingAudioTime, values_.incomingAudioTime, kTimeoutSeconds),
               "seconds", Stretch()}),
  });
}

QLayout* CDlgAdvancedH323::MakeRegistrationFields() {
  return MakeColumn({
      MakeFields({
          {MakeCheck(kReregister, "Re-register every", Flag::Of(values_.reregister)),
           MakeRow({MakeNumberEdit(kReregistrationInterval, values_.reregistrationInterval,
                                   kIntervalSeconds),
                    "seconds", Stretch()})},
          {.label = "On re-registration failure:",
           .field = MakeChoice(kFailureAction, {"Keep trying", "Continue unregistered"},
                               values_.failureAction),
           .indented = true},
      }),
      Hidden(MakeStatic(kFailureDescription, {})),
  });
}

// Derives the enabled state from values_ alone, except for the description, which follows the
// entry selected in the combo box. Disabling a control does not clear its value: the bits below
// kOLCAfterRemote survive while that box is off and show again once it is ticked.
void CDlgAdvancedH323::UpdateControls() {
  const uint32_t flags = values_.channelFlags;
  Enable({kIncomingAudioTime}, flags & kOLCHangUpWithoutIncomingAudio);
  Enable({kOnlyWhenSlave, kSymmetric, kEnforce}, flags & kOLCAfterRemote);
  // The time depends on two levels of check boxes. With kOLCForceAfterTimeout set but
  // kOLCAfterRemote clear, the enforce box itself is disabled, so its time must be too.
  Enable({kEnforceTime}, (flags & kOLCAfterRemote) && (flags & kOLCForceAfterTimeout));
  Enable({kReregistrationInterval, kFailureAction, kFailureDescription}, values_.reregister);
  const int action = FindControl<QComboBox>(*this, kFailureAction)->currentIndex();
  FindControl<QLabel>(*this, kFailureDescription)->setText(DescribeFailureAction(action));
}

bool CDlgAdvancedH323::Validate() {
  // The limit counts characters, not bytes, so 80 accented letters pass even where each takes two
  // bytes in UTF-8.
  return CountCharacters(values_.callingPartyNumber) <= kMaxCallingNumberLength ||
         FailAt(kCallingNumber,
                Format("Please enter no more than %d characters.", kMaxCallingNumberLength));
}

void CDlgAdvancedH323::OnUseDefault() {
  Options defaults;
  // The calling number belongs to the user and has no useful default, so it is carried over before
  // the copy is rebuilt.
  defaults.CallingPartyNumber = values_.callingPartyNumber;
  // Assigning into the existing values_ keeps its members in place for the controls made from
  // them; ShowValues then brings the new contents to the screen.
  values_ = AdvancedH323Values(defaults);
  ShowValues();
}

}  // namespace velafon
