// What the user asks of the main window.

#include <QGuiApplication>

#include "app/main_window/call_texts.h"
#include "app/main_window/control_ids.h"
#include "app/main_window/dlg_phone.h"
#include "app/resources/sounds.h"
#include "core/format.h"
#include "core/options.h"
#include "core/system_utilities.h"
#include "media/multimedia_engine.h"
#include "platform/play_sound.h"

namespace velafon {
namespace {

constexpr char kCallToPrefix[] = "Call to: ";

bool IsHeld(Qt::KeyboardModifier modifier) {
  return QGuiApplication::keyboardModifiers().testFlag(modifier);
}

// Worded from the options alone, so unchanged options give the same text again. ToggleStatusLine
// relies on that when it compares.
std::string GetRegistrationText(const Options& options) {
  if (!options.UseGatekeeper) {
    return "Not registered with the Gatekeeper";
  }
  return Format("Registered on %s as %s", options.GatekeeperAddress.ToText(),
                options.UseGatekeeperAccount ? options.GatekeeperAccount : options.GatekeeperPhone);
}

}  // namespace

void CDlgPhone::OnCommand(int command) {
  // The key ids must be consecutive and in the order of kDialPadKeys, as CreateButtons assigns
  // them: IDC_DIGIT_1 + 4 stands for the key at index 4.
  if (command >= IDC_DIGIT_1 && command <= IDC_GRATE) {
    return OnDialPad(kDialPadKeys[command - IDC_DIGIT_1]);
  }
  switch (command) {
    case IDC_DIAL:
      return Dial();
    case IDC_HANGUP:
      return Hangup();
    case IDC_BACKSPACE:
      return GetAddressBox().Backspace();
    case IDC_OPTIONS:
    case kCommandOptions:
      return OnOptions();
    case IDC_ADDRESSBOOK:
    case kCommandAddressBook:
      // Nothing is dialled here, but this keeps the typed text as the one to be selected at the
      // next start.
      ReadCallTo();
      OpenAddressBook();
      return;
    case IDC_EXIT:
    case IDC_CLOSE_PHONE:
    case kCommandExit:
      return Exit();
    case kCommandClose:
      return OnCloseRequest();
    case kCommandHangupAll:
      return phone_->HangupAll();
    case kCommandJoin:
    case kCommandExclude:
      return SetInConference(GetCallList().GetSelectedCallIds(), command == kCommandJoin);
    case kCommandJoinAll:
    case kCommandExcludeAll:
      return SetInConference(GetCallList().GetCallIds(), command == kCommandJoinAll);
    case kCommandHold:
    case kCommandResume:
      return SetOnHold(command == kCommandHold);
    case kCommandProperties:
      return OnSessionProperties();
    default:
      // Mute, modes, help and the window's own commands are handled there; ids unknown to both
      // classes do nothing.
      return CDlgPhoneBase::OnCommand(command);
  }
}

void CDlgPhone::Dial() {
  const WaitCursor waitCursor;
  const std::string text = ReadCallTo();
  if (text.empty()) {
    OpenAddressBook();
    return;
  }
  CAddressBook& book = GetAddressBook();
  if (!book.CanResolve(text)) {
    // The empty resolution counts as a failure without a cancellation, so the user is offered help
    // on addresses.
    DialResolved(text, {});
    return;
  }
  // A host's name is looked up meanwhile; the book, and with it the answer, goes with the window.
  book.RememberResolution(text, IsHeld(Qt::ShiftModifier),
                          [this, text, &book](DialResolution resolution) {
                            // A success only says that the text is now known to the book, so it is
                            // resolved once more, this time for dialling. A failure is passed on
                            // untouched, because DialResolved needs its dialString to recognize a
                            // cancellation.
                            if (resolution) {
                              resolution = book.ResolveDialString(text, kResolveForDialling);
                            }
                            DialResolved(text, resolution);
                          });
}

void CDlgPhone::DialResolved(const std::string& text, const DialResolution& resolution) {
  if (!resolution) {
    // A user who cancelled knows why there is no call and is not bothered with the offer of help.
    if (resolution.dialString != DialResolution::kCancelledByUser) {
      OfferAddressHelp();
    }
    return;
  }
  GetStatusLine().Show(kCallToPrefix + resolution.dialString);
  // An address whose call could not start keeps its place in the history.
  if (StartCall(resolution.dialString, this)) {
    GetAddressBox().MoveToTop(text);
  }
}

void CDlgPhone::OfferAddressHelp() {
  const Answer answer = ShowMessageBox(
      "You've entered an invalid address.\nWould you like to be transferred to help\n"
      "page on supported addressing syntax?",
      {.icon = MessageIcon::kInformation, .buttons = MessageButtons::kYesNoCancel, .parent = this});
  if (answer == Answer::kYes) {
    ShowHelpTopic(HelpTopic::kAddressSyntax);
  }
}

void CDlgPhone::Hangup() {
  // The ids are a copy, so the loop stays valid even if hanging up changes the call list.
  for (const ProtocolId callId : GetChosenCalls()) {
    phone_->Hangup(callId);
  }
}

void CDlgPhone::OnDialPad(char key) {
  AddressBox& box = GetAddressBox();
  bool toneSent = false;
  // Without the speed dial modifiers the key is appended to the box and also sent as a tone. With
  // them, its stored number replaces the text and is dialled.
  if (!GetSpeedDial().IsSelectedBy(IsHeld(Qt::ControlModifier), IsHeld(Qt::AltModifier))) {
    // So that dotted addresses can be typed.
    const bool asDot = key == '*' && GetCallList().selectedItems().empty();
    // With "10" in the box and no call selected, '*' makes it "10."; with a call selected it
    // becomes "10*". SendDTMF gets the key itself in both cases.
    box.SetText(box.GetText() + (asDot ? '.' : key));
    RefreshStatusLine();
    toneSent = phone_->SendDTMF(key);
  } else if (const std::string number = GetSpeedDial().GetNumber(key); !number.empty()) {
    box.SetText(number);
    RefreshStatusLine();
    // Posted, so Dial runs after this click is dealt with and reads the number just put into the
    // box.
    PostCommand(IDC_DIAL);
  }
  // The click is the feedback for a key that sent no tone, including a speed dial key without a
  // number.
  if (!toneSent) {
    PlaySound(GetClickSound());
  }
}

void CDlgPhone::RefreshStatusLine() {
  const std::string text = GetAddressBox().GetText();
  // An empty text is not given to the book. Like a text that does not resolve, it clears the
  // status line.
  const DialResolution resolution =
      text.empty() ? DialResolution() : GetAddressBook().ResolveDialString(text);
  GetStatusLine().Show(resolution ? kCallToPrefix + resolution.dialString : std::string());
}

void CDlgPhone::ToggleStatusLine() {
  const std::string registration = GetRegistrationText(GetOptions());
  // The line's own text serves as the state, so no flag can get out of step with it. After any
  // other text, such as "Call to: ...", the first click shows the registration and the next one
  // the local address.
  const bool shown = FromQt(GetStatusLine().text()) == registration;
  GetStatusLine().Show(shown ? "Local address " + GetOptions().HostAddress.ToText() : registration);
  GetAddressBox().setFocus();
}

std::vector<ProtocolId> CDlgPhone::GetChosenCalls() {
  return CountCalls() == 1 ? std::vector{GetCallList().GetCallId(0)}
                           : GetCallList().GetSelectedCallIds();
}

void CDlgPhone::SetInConference(const std::vector<ProtocolId>& calls, bool joined) {
  for (const ProtocolId callId : calls) {
    if (joined) {
      GetMultimediaEngine().StartSession(callId);
    } else {
      GetMultimediaEngine().StopSession(callId);
    }
  }
}

void CDlgPhone::ToggleConference(ProtocolId callId) {
  // A call without a media session has nothing to toggle, and only the controls are refreshed.
  if (const Ref<CMediaSession> media = GetMultimediaEngine().FindSession(callId)) {
    SetInConference({callId}, !media->IsStarted());
  }
  UpdateControls();
}

void CDlgPhone::SetOnHold(bool held) {
  for (const ProtocolId callId : GetChosenCalls()) {
    // A chosen call may have ended meanwhile; it is then skipped and the others are still handled.
    if (CProtocolCall* call = CProtocolCall::FindCall(callId)) {
      held ? call->Hold() : call->Resume();
    }
  }
}

void CDlgPhone::OnSessionProperties() {
  const std::vector<ProtocolId> selected = GetCallList().GetSelectedCallIds();
  if (selected.size() != 1) {
    return;
  }
  // The call may be gone although its row is still selected, and then no box appears.
  if (const std::optional<SessionInfo> session = phone_->GetSessionInfo(selected.front())) {
    ShowMessageBox(
        GetPropertiesText(*session),
        {.icon = MessageIcon::kInformation, .caption = "Session properties", .parent = this});
  }
}

}  // namespace velafon
