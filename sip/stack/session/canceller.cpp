/*
 * Ends an INVITE that is no longer wanted by moving one entity through up to three states. The
 * constructor chooses the start: BYE if there is a dialog, CANCEL if a provisional response has
 * come, otherwise a wait for the first response. From then on the responses and one shared timer
 * drive it, and a 2xx that crosses the CANCEL is acknowledged and followed by BYE. The stored
 * INVITE is the model for later requests, and Finish is the one place that marks the protocol
 * dead.
 */
#include "sip/stack/session/canceller.h"

#include <optional>

#include "core/entity.h"
#include "core/entity_timer.h"
#include "sip/stack/digest/account_scope.h"
#include "sip/stack/digest/digest_client.h"
#include "sip/stack/sip_core.h"
#include "sip/stack/sip_log.h"
#include "sip/stack/transaction/timing.h"
#include "sip/stack/transaction/transaction.h"
#include "sip/stack/transaction/transaction_manager.h"

namespace velafon {
namespace {

class CEntitySIPCanceller final : public Entity {
 public:
  CEntitySIPCanceller(Protocol& canceller, AbandonedINVITE call)
      : Entity(canceller, kAwaitingProvisional, {EVENT_SIP_PACKET_IN}), call_(std::move(call)) {
    // Bounds the wait for a first response; SendBYE and SendCANCEL start the timer anew for their
    // own step.
    requestTimer_.Start(GetSIPAnswerTimeout());
    if (call_.dialog) {
      // The ACK is only built here, ready for a repeated 2xx. It comes before MakeBYE, which
      // raises the dialog's CSeq.
      ack_ = MakeACK();
      SendBYE(MakeBYE());
    } else if (call_.proceeding) {
      SendCANCEL();
    }
  }

 private:
  enum State : uint32_t {
    kAwaitingProvisional = kFirstState,
    kHangup = 260,
    kCancelingMyINVITE = 264
  };
  enum TimerCode : uint32_t { kRequestTimer = 3 };

  const StateTableEntry* GetStateTable() const override {
    using Self = CEntitySIPCanceller;
    // The kAny rows serve the two states before the hangup; kHangup has its own rows, listed ahead
    // of them.
    static constexpr StateTableEntry kTable[] = {
        Row<&Self::OnHangup_2xx6xx>(kHangup, EVENT_SIP_PACKET_IN, kSIPResponse),
        Row<&Self::OnHangup_Timeout>(kHangup, EVENT_TIMER, kRequestTimer),
        Row<&Self::OnCancelingMyINVITE_DataFromNetwork>(kAny, EVENT_SIP_PACKET_IN, kSIPResponse),
        Row<&Self::OnCancelingMyINVITE_Timeout>(kAny, EVENT_TIMER, kRequestTimer),
        MakeStateTableEnd(),
    };
    return kTable;
  }

  // A 200 to the CANCEL changes nothing, because the INVITE's own final response is still awaited.
  // A 481 counts only while a CANCEL is outstanding.
  bool OnCancelingMyINVITE_DataFromNetwork(EventPtr& event) {
    LogHandler(__func__);
    const CPacketSIP2& response = ReceivedPacket(event);
    if (response.IsResponseTo(*call_.invite)) {
      TakeResponseToINVITE(response);
    } else if (GetState() == kCancelingMyINVITE && response.GetCSeqMethod() == SIP_CANCEL &&
               response.GetStatusLine().GetCode() == kSIPNoSuchCall.code) {
      OnCancelingMyINVITE_481();
    }
    return true;
  }

  // The CANCEL found no transaction, so the INVITE may have been answered.
  void OnCancelingMyINVITE_481() {
    LogHandler(__func__);
    // There is no dialog yet, so MakeBYE falls back on the INVITE's URI and the last known remote
    // tag. In kHangup a late 2xx to the INVITE still gets its ACK.
    SendBYE(MakeBYE());
  }

  // Covers both the wait for a provisional response and the wait for the final one after CANCEL.
  bool OnCancelingMyINVITE_Timeout(EventPtr& /*event*/) {
    LogHandler(__func__);
    return GiveUp("Timed out while canceling");
  }

  bool OnHangup_2xx6xx(EventPtr& event) {
    LogHandler(__func__);
    const CPacketSIP2& response = ReceivedPacket(event);
    if (response.IsResponseTo(*call_.invite)) {
      // The INVITE is checked first because its answer can still arrive after the BYE. For the
      // other branch bye_ is never null: only SendBYE enters kHangup, and it stores the BYE
      // beforehand.
      TakeResponseToINVITE(response);
    } else if (response.IsResponseTo(*bye_) && response.IsFinal()) {
      TakeResponseToBYE(response);
    }
    return true;
  }

  // With a dialog, any final response ends the work, even a refusal, unless it is a challenge that
  // can be answered.
  void TakeResponseToBYE(const CPacketSIP2& response) {
    if (AnswerChallenge(response)) {
      return;
    }
    // Without a dialog the INVITE's own answer is still to come, and needs its ACK.
    if (call_.dialog) {
      Finish("Hangup acknowledged");
    }
  }

  // The BYE carries credentials only when it is challenged itself, so that a relaying proxy has
  // none to pass on to the callee.
  bool AnswerChallenge(const CPacketSIP2& response) {
    const CDigestChallenge* challenge =
        challengeAnswered_ ? nullptr : GetChallengeForAccount(response, *bye_);
    if (!challenge) {
      return false;
    }
    // Never reset, so a second challenge is treated like any other final response and cannot cause
    // a loop.
    challengeAnswered_ = true;
    // A new BYE is made rather than the old one resent, as the retry needs a higher CSeq: after an
    // INVITE with 5 and a BYE with 6, this one has 7. The digest covers the Request-URI, so that
    // is read from this same BYE.
    const Ref<CPacketOutSIP2> bye = MakeBYE();
    CDigestClient digest;
    digest.Authenticate(response.HasSingleProxyChallenge(), *challenge, "BYE",
                        bye->GetRequestLine().m_strURI);
    digest.ApplyTo(*bye);
    SendBYE(bye);
    return true;
  }

  bool OnHangup_Timeout(EventPtr& /*event*/) {
    LogHandler(__func__);
    return GiveUp("Timed out during hang up");
  }

  // A final response other than 2xx means that no call came about, whatever its code, so nothing
  // is left to hang up.
  void TakeResponseToINVITE(const CPacketSIP2& response) {
    if (response.IsSuccess()) {
      AcknowledgeAndHangUp(response);
    } else if (!response.IsProvisional()) {
      LogHandler("OnCancelingMyINVITE_487");
      Finish("Canceled");  // The transaction has sent the ACK.
    } else {
      // A response without a tag must not wipe out one learned earlier, since MakeBYE may need it.
      // If 100 and then 180 arrive, the CANCEL goes out on the 100 and the 180 only updates the
      // tag.
      call_.remoteTag = response.HasToTag() ? response.GetToTag() : call_.remoteTag;
      if (GetState() == kAwaitingProvisional) {
        SendCANCEL();
      }
    }
  }

  void SendCANCEL() {
    Ref<CPacketOutSIP2> cancel =
        MakeSIPRequestLike(*call_.invite, SIP_CANCEL, call_.invite->GetTo());
    cancel->SetHeader(CProtocolSIPCore::MakeUserAgentHeader());
    Send(cancel, kSIPPacketNormal);
    requestTimer_.Start(GetSIPAnswerTimeout());
    SetState(kCancelingMyINVITE);
  }

  void AcknowledgeAndHangUp(const CPacketSIP2& response) {
    // A dialog already in place marks this 2xx as a repeat, sent because the callee has not seen
    // the ACK. The stored ACK goes out again, but no second BYE.
    const bool repeated = call_.dialog.has_value();
    if (!repeated) {
      call_.dialog.emplace().InitAsUAC(*call_.invite, response);
      ack_ = MakeACK();
    }
    Send(ack_, kSIPPacketDirect);
    if (!repeated) {
      SendBYE(MakeBYE());
    }
  }

  // Needs call_.dialog to be set; both callers see to that.
  Ref<CPacketOutSIP2> MakeACK() {
    Ref<CPacketOutSIP2> ack = call_.dialog->CreateRequest(SIP_ACK, call_.invite->m_eTransport);
    // The ACK of a 2xx carries the INVITE's own credentials (RFC 3261, 13.2.2.4).
    ack->m_strExtraHeaders = call_.invite->m_strExtraHeaders;
    return ack;
  }

  // Without a dialog the BYE is addressed as the callee would take it if it answered.
  Ref<CPacketOutSIP2> MakeBYE() {
    CPacketOutSIP2& invite = *call_.invite;
    if (call_.dialog) {
      return call_.dialog->CreateRequest(SIP_BYE, invite.m_eTransport);
    }
    CTaggedNameAddr to = invite.GetTo();
    to.m_strTag = call_.remoteTag;
    // Without a dialog to count, the number follows the last BYE, or the INVITE if there was none:
    // 5 gives 6, then 7.
    const uint32_t cseq = bye_ ? bye_->GetCSeqNumber() : invite.GetCSeqNumber();
    Ref<CPacketOutSIP2> bye = MakeSIPRequest({.method = SIP_BYE,
                                              .uri = invite.GetRequestLine().m_strURI,
                                              .from = invite.GetFrom(),
                                              .to = to,
                                              .callId = invite.GetCallID(),
                                              .cseq = cseq + 1,
                                              .transport = invite.m_eTransport});
    bye->SetHeader(CProtocolSIPCore::MakeUserAgentHeader());
    // No route set is known yet, so the BYE goes where the INVITE went.
    bye->SetDestination(invite.GetDestination());
    return bye;
  }

  void SendBYE(Ref<CPacketOutSIP2> bye) {
    LogSIP() << "BYE created";
    bye->Trace();
    // Replaces any earlier BYE, so responses are matched against the newest one only.
    bye_ = std::move(bye);
    Send(bye_, kSIPPacketNormal);
    requestTimer_.Start(GetSIPAnswerTimeout());
    SetState(kHangup);
  }

  void Send(const Ref<CPacketOutSIP2>& request, SIPPacketOutCode code) const {
    request->m_pCallConnections = call_.invite->m_pCallConnections;
    CProtocolSIPTransactionManager::SendPacket(request, code);
  }

  // After a provisional response the INVITE's transaction has no timer of its own.
  bool GiveUp(std::string_view reason) {
    // The transaction may be gone already, in which case there is nothing to abandon.
    if (auto* transaction = CProtocolSIPTransaction::Find(call_.invite->m_nTransactionId)) {
      transaction->Abandon();
    }
    Finish(reason);
    return true;
  }

  void Finish(std::string_view reason) {
    LogSIP() << reason;
    GetProtocol().MarkDead();
  }

  static void LogHandler(std::string_view handler) {
    LogSIPHandler("CEntitySIPCanceller", handler);
  }

  AbandonedINVITE call_;
  Ref<CPacketOutSIP2> ack_;
  Ref<CPacketOutSIP2> bye_;
  bool challengeAnswered_ = false;
  // Shared by all steps, as only one of them is waited for at a time.
  EntityTimer requestTimer_{*this, kRequestTimer};
};

}  // namespace

// callId_ is copied before the body moves the call into the entity; afterwards call.invite could
// no longer be relied on.
CProtocolSIPCanceller::CProtocolSIPCanceller(AbandonedINVITE call)
    : Protocol("CProtocolSIPCanceller"), callId_(call.invite->GetCallID()) {
  AddEntity<CEntitySIPCanceller>(*this, std::move(call));
}

}  // namespace velafon
