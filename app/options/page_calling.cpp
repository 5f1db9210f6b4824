/*
 * Lets the user choose what happens to an incoming call, which local address is used and which
 * protocol is preferred. The constructor ties the boxes, radio buttons and number field to entries
 * of the shared options. OnInitPage fills the address list, whose choice is written to the options
 * by a handler of its own, and UpdateControls greys out what the current options rule out.
 */
#include "app/options/page_calling.h"

#include "app/desktop/controls.h"
#include "app/desktop/layouts.h"
#include "app/desktop/qt_text.h"
#include "core/local_address.h"

namespace velafon {
namespace {

constexpr NumberRange kAutoIgnoreSeconds{1, 300};

}  // namespace

CPropPageOptionsCalling::CPropPageOptionsCalling(Options& options)
    : CPropPage("Call Options", HelpTopic::kCallingOptions, options),
      hostAddresses_(MakeControl<QComboBox>(kHostAddress)) {
  QLayout* incoming = MakeColumn({
      MakeCheck(kAutoAccept, "&Automatically accept incoming calls",
                Flag::Of(options.AutoAcceptCalls)),
      MakeRow({MakeCheck(kAutoIgnore, "&Automatically ignore incoming call after ",
                         Flag::Of(options.AutoIgnoreCalls)),
               MakeNumberEdit(kAutoIgnoreTimeout, options.AutoIgnoreTimeout, kAutoIgnoreSeconds),
               MakeStatic(kSecondsLabel, "secs."), Stretch()}),
      MakeCheck(kDoNotDisturb, "&Ignore all incoming calls (do not disturb mode)",
                Flag::Of(options.DoNotDisturb)),
  });
  QLayout* network = MakeFields({{MakeCheck(kUseHostAddress, "Use following host address:",
                                            Flag::Of(options.UseSelectedHostAddress)),
                                  hostAddresses_}});
  QLayout* protocol = MakeColumn({
      MakeRadio(kPreferH323, "ITU-T H.323 Recommendation", Flag::Of(options.PreferredH323)),
      MakeRadio(kPreferSIP, "Session Initiation Protocol (RFC 3261)",
                Flag::Of(options.PreferredSIP2)),
  });
  setLayout(MakeColumn({MakeGroup("Incoming calls", incoming), MakeGroup("Network", network),
                        MakeGroup("Preferred protocol", protocol), Stretch()}));
  // UpdateControls does not touch these two radio buttons, so a protocol that is switched off when
  // the page is made stays unselectable on it.
  Enable({kPreferH323}, options.H323);
  Enable({kPreferSIP}, options.SIP2);
}

void CPropPageOptionsCalling::OnInitPage() {
  for (const std::string& address : GetLocalAddressTexts()) {
    hostAddresses_->addItem(ToQt(address));
  }
  const auto store = [this] {
    options_.HostAddress.Parse(FromQt(hostAddresses_->currentText()), 0);
  };
  // A saved address that is not among the host's gives index -1. The option is then switched off,
  // and the address shown in the list replaces the saved one.
  if (const int index = hostAddresses_->findText(ToQt(options_.HostAddress.ToText())); index >= 0) {
    hostAddresses_->setCurrentIndex(index);
  } else {
    options_.UseSelectedHostAddress = false;
    store();
  }
  // Connected last, because adding the first item already changes the current index. Connected
  // earlier, store would overwrite the saved address before it is looked up.
  connect(hostAddresses_, &QComboBox::currentIndexChanged, this, store);
}

void CPropPageOptionsCalling::UpdateControls() {
  // The three choices exclude each other. One that is on stays enabled, so that a settings file
  // with two of them on does not lock all three.
  const bool noneOn =
      !options_.AutoAcceptCalls && !options_.AutoIgnoreCalls && !options_.DoNotDisturb;
  // With only automatic accepting on, noneOn is false: its own box stays enabled, and the other
  // two are greyed until it is cleared.
  Enable({kAutoAccept}, noneOn || options_.AutoAcceptCalls);
  Enable({kAutoIgnore, kSecondsLabel}, noneOn || options_.AutoIgnoreCalls);
  Enable({kDoNotDisturb}, noneOn || options_.DoNotDisturb);
  Enable({kAutoIgnoreTimeout}, options_.AutoIgnoreCalls);
  Enable({kHostAddress}, options_.UseSelectedHostAddress);
}

}  // namespace velafon
