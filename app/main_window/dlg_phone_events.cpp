// What the call manager and the media tell the main window. All of it comes in the middle of
// protocol work, so nothing here waits for the user.

#include <algorithm>
#include <iostream>
#include <string>

#include "app/desktop/asking_window.h"
#include "app/main_window/app_log.h"
#include "app/main_window/call_texts.h"
#include "app/main_window/dlg_phone.h"
#include "app/resources/sounds.h"
#include "core/audio_levels.h"
#include "core/log_colors.h"
#include "core/options.h"
#include "media/multimedia_engine.h"
#include "platform/play_sound.h"
#include "sip/stack/sip_core.h"

namespace velafon {

void CDlgPhone::OnInitialized() {
  // A second phone on the computer goes on without the ports that the first one holds.
  if (const std::string taken = CProtocolSIPCore::DescribeTakenPorts(); !taken.empty()) {
    std::cerr << taken << '\n';
  }
  // Without an address in the setup this does nothing, as PostDial ignores an empty text.
  PostDial(setup_.address);
}

void CDlgPhone::OnCallCreated(ProtocolId callId) {
  // An id of 0 stands for no call and must not get a row.
  if (callId != 0) {
    ListCall(callId);
  }
}

void CDlgPhone::OnIncomingCall(ProtocolId callId) {
  // The order decides when both options are on: automatic acceptance wins over Do Not Disturb.
  if (GetOptions().AutoAcceptCalls) {
    LogApp() << "Auto-accepting incoming call";
    AcceptCall(callId);
  } else if (GetOptions().DoNotDisturb) {
    LogApp() << "DND mode active - rejecting incoming call";
    RejectCall(callId);
  } else {
    AnnounceCall(callId);
  }
}

void CDlgPhone::AnnounceCall(ProtocolId callId) {
  const std::optional<SessionInfo> session = phone_->GetSessionInfo(callId);
  // Without session data there is nothing to show, so no window opens and no ringing starts.
  if (!session) {
    return;
  }
  // The answer is posted because OnIncomingCallDlgMessage destroys the dialog, which must not
  // happen while the dialog is still in the middle of reporting it.
  const auto postAnswer = [this, callId](bool accepted) {
    MessageLoop::Current().Post(
        lifetime_.Guard([this, callId, accepted] { OnIncomingCallDlgMessage(callId, accepted); }));
  };
  incomingCalls_[callId] = std::make_unique<CDlgIncomingCall>(*session, postAnswer);
  incomingCalls_[callId]->show();
  // The first ring sounds at once; the timer repeats it every 3000 ms until StopRinging.
  PlaySound(GetRingSound());
  ringTimer_.Start();
  UpdateControls();
}

void CDlgPhone::OnIncomingCallDlgMessage(ProtocolId callId, bool accepted) {
  // Does nothing if the call's end has already removed the dialog.
  incomingCalls_.erase(callId);
  if (accepted) {
    AcceptCall(callId);
    BringToFront();
  } else {
    RejectCall(callId);
  }
}

void CDlgPhone::AcceptCall(ProtocolId callId) {
  const WaitCursor waitCursor;
  if (!phone_->Accept(callId)) {
    LogApp(LogLevel::kError) << Red("Failed to accept call");
  }
  StopRinging();
  ListCall(callId);
}

void CDlgPhone::RejectCall(ProtocolId callId) {
  phone_->Reject(callId);
  StopRinging();
}

void CDlgPhone::ListCall(ProtocolId callId) {
  // Both OnCallCreated and AcceptCall lead here, so one call may pass twice and each step has to
  // bear repetition.
  GetCallList().AddCall(callId);
  phone_->SetActive(callId, true);
  if (const Ref<CMediaSession> media = GetMultimediaEngine().FindSession(callId)) {
    // The listener is taken off again when the session reports MEDIA_EVENT_CLOSED.
    media->AddListener(this);
    // Its sound may have started already, and the other calls' may have stopped.
    OnMediaSessionEvent(MEDIA_EVENT_CHANGED, *media);
  }
  UpdateControls();
}

void CDlgPhone::OnCallAccepted(ProtocolId /*callId*/) {
  StopRinging();
}

void CDlgPhone::OnCallUpdated(ProtocolId callId) {
  GetCallList().UpdateCall(callId);
  UpdateControls();
}

void CDlgPhone::OnCallDestroyed(ProtocolId callId) {
  incomingCalls_.erase(callId);
  StopRinging();
  GetAudioLevels().Reset();
  // Posted, so that the audio is not restarted in the middle of the call's destruction.
  MessageLoop::Current().Post(lifetime_.Guard([this] { RestartAudioIfDue(); }));
}

void CDlgPhone::OnCallEnded(ProtocolId callId, const EndReason& reason) {
  // What the window knew of the call is collected while it is being removed, because the decision
  // on a message box further down depends on it.
  const bool wasListed = GetCallList().RemoveCall(callId);
  const auto dialled = dialledFrom_.extract(callId);
  // Empty if the call was not dialled from here. The QPointer also turns null if the asking window
  // has been closed since.
  const QPointer<QWidget> asker = dialled ? dialled.mapped() : nullptr;
  const bool ringing = incomingCalls_.erase(callId) != 0;
  if (ringing) {
    StopRinging();
  }
  // Sound is still running for some other call, so the first listed call that still exists becomes
  // the active one. Rows whose call is gone are passed over.
  if (GetMultimediaEngine().IsAnySessionStarted()) {
    const std::vector<ProtocolId> listed = GetCallList().GetCallIds();
    if (const auto next = std::ranges::find_if(listed, CProtocolCall::FindCall);
        next != listed.end()) {
      CProtocolCall::FindCall(*next)->SetActive(true);
    }
  }
  UpdateControls();

  const std::string text = GetEndText(reason);
  // A call that can no longer be found is logged as well; only one that still exists and is marked
  // as not logged is left out.
  if (const CProtocolCall* call = CProtocolCall::FindCall(callId); !call || call->IsLogged()) {
    LogApp() << "Call " << callId << " ended" << (text.empty() ? "" : ": ") << PeerLines(text);
  }
  // Only a call that the user has seen is worth a box. A connection that never became one, such
  // as a stranger's that sends no SETUP, would otherwise have the screen fill up at its will.
  if (reason.code > EndReason::kNormal && (wasListed || ringing)) {
    // Has to be in place while the box is posted, so that the message belongs to the window from
    // which the call was dialled.
    const AskingWindow asking(asker);
    PostMessageBox({text});
  }
}

void CDlgPhone::OnGatekeeperRegistrationStatus(std::string_view text, bool alert) {
  if (alert) {
    PostMessageBox({std::string(text), MessageIcon::kWarning, "Gatekeeper Registration"});
  }
}

void CDlgPhone::OnSIPProxyRegistrationStatus(std::string_view text, bool alert) {
  if (alert) {
    PostMessageBox({std::string(text), MessageIcon::kWarning, "SIP Proxy Registration"});
  }
}

void CDlgPhone::Ring() {
  RefreshMeters();
  PlaySound(GetRingSound());
}

void CDlgPhone::StopRinging() {
  // StopRinging is called on many paths where nothing rings. The check keeps those from cutting
  // off another sound.
  if (ringTimer_.IsRunning()) {
    StopSound();
    ringTimer_.Stop();
  }
}

void CDlgPhone::OnMediaSessionEvent(MediaEventCode event, CMediaSession& session) {
  if (event == MEDIA_EVENT_CLOSED) {
    // A closing session needs no new marks, so the window only detaches itself.
    session.RemoveListener(this);
    return;
  }
  CSessionList& list = GetCallList();
  // Every row is renewed and not just this session's, as starting one call's sound may stop
  // another's.
  for (int row = 0; row < list.topLevelItemCount(); ++row) {
    const ProtocolId callId = list.GetCallId(row);
    // A row can outlast its call for a while; its marks are then cleared without asking the media
    // engine.
    const bool exists = CProtocolCall::FindCall(callId) != nullptr;
    list.SetIncomingMark(row, exists && GetMultimediaEngine().IsReceiverStarted(callId));
    list.SetOutgoingMark(row, exists && GetMultimediaEngine().IsSenderStarted(callId));
  }
  // Selects the session's call only if the user has selected nothing, so an existing choice is
  // left alone. Session and call share the same id.
  if (list.selectedItems().empty() && CountCalls() != 0) {
    list.SelectCall(session.GetId());
  }
}

}  // namespace velafon
