/*
 * Declares the state machine that drives one SIP call, outgoing or incoming, on behalf of its
 * session. After construction the call is begun with SendINVITE or StartIncoming; from then on the
 * state table picks a handler for each command, packet or timer event. Handlers that the table
 * names take an EventPtr&, and the other private methods are steps for them to share. The dialog,
 * the last INVITE, the last 2xx and the timers are kept here between events, while tags, media and
 * sending belong to the session.
 */
#pragma once

#include <optional>
#include <string_view>

#include "core/entity.h"
#include "core/entity_timer.h"
#include "sip/stack/digest/digest_client.h"
#include "sip/stack/session/dialog.h"
#include "sip/stack/session/session.h"

namespace velafon {

/// The state machine of a SIP call. Its handlers are in outgoing_call.cpp, incoming_call.cpp and
/// established_call.cpp. What follows a hang-up before the answer is CProtocolSIPCanceller's work.
class CEntitySessionSIP2 final : public Entity {
 public:
  explicit CEntitySessionSIP2(CProtocolSIPSession& session);
  ~CEntitySessionSIP2() override;

  /// Begins an outgoing call, and begins it again after a challenge.
  void SendINVITE();

  /// False, with the end reason set, if the caller cannot be answered.
  bool StartIncoming();

 private:
  enum SIPSessionState : uint32_t {
    kInitialINVITESent = 257,
    kProvisionalResponseReceived = 258,
    kEstablished = 259,
    kTerminated = 261,
    kProvisionalResponseSent = 262,
    kWaitingFor200ACK = 263,
    kReINVITE200 = 356,
  };
  // A code ties a timer below to its rows in the state table, so both must use the same one. The
  // ACK and retransmission timers have rows in kWaitingFor200ACK and kReINVITE200, the ringing
  // timer in kProvisionalResponseSent; in other states their events are ignored.
  enum TimerCode : uint32_t { kAckTimer = 1, kRetransmissionTimer = 2, kRingingTimer = 4 };

  const StateTableEntry* GetStateTable() const override;

  bool OnInitialINVITESent_HangupRequest(EventPtr& event);
  bool OnInitialINVITESent_DataFromNetwork(EventPtr& event);
  bool OnProvisionalResponseReceived_DataFromNetwork(EventPtr& event);
  bool OnProvisionalResponseReceived_HangupRequest(EventPtr& event);
  void OnInitialINVITESent_ProvisionalResponse(const CPacketSIP2& response);
  void OnProvisionalResponseReceived_ProvisionalResponse(const CPacketSIP2& response);
  void TakeResponse(const CPacketSIP2& response);
  bool AnswerChallenge(const CPacketSIP2& response);
  void TakeMedia(const CPacketSIP2& response);
  void Establish(const CPacketSIP2& response);
  void EndRejected(const CPacketSIP2& response);
  bool IsResponseToINVITE(const CPacketSIP2& response) const;
  void HandOverToCanceller();

  bool OnProvisionalResponseSent_RetransmissionTimeout(EventPtr& event);
  bool OnProvisionalResponseSent_Accept(EventPtr& event);
  bool OnProvisionalResponseSent_Reject(EventPtr& event);
  bool OnProvisionalResponseSent_HangupRequest(EventPtr& event);
  // Its row matches every request in this state, not just a CANCEL, so the method has to be
  // checked here.
  bool OnProvisionalResponseSent_PeerCANCEL(EventPtr& event);
  bool OnWaitingFor200ACK_DataFromNetwork(EventPtr& event);
  bool OnWaitingFor200ACK_TimeoutRetransmit(EventPtr& event);
  bool OnWaitingFor200ACK_Timeout(EventPtr& event);
  void OnWaitingFor200ACK_INVITE(const CPacketSIP2& invite);
  void OnWaitingFor200ACK_CANCEL(const CPacketSIP2& cancel);
  void OnWaitingFor200ACK_ACK(const CPacketSIP2& ack);
  // The state to wait in is a parameter because two states have rows for the ACK and
  // retransmission timers: kWaitingFor200ACK and kReINVITE200.
  void Send200(Ref<CPacketOutSIP2> response, SIPSessionState awaitingAck);
  bool IsForLast2xx(const CPacketSIP2& request) const;
  void StopAwaitingACK();

  // Also serves kWaitingFor200ACK, so it may run while the ACK to the 200 is still outstanding.
  bool OnEstablished_HangupRequest(EventPtr& event);
  // Its row names no packet code, so it receives responses as well as requests.
  bool OnEstablished_DataFromNetwork(EventPtr& event);
  bool OnReINVITE200_DataFromNetwork(EventPtr& event);
  bool OnReINVITE200_TimeoutRetransmit(EventPtr& event);
  bool OnReINVITE200_Timeout(EventPtr& event);
  bool OnReINVITE200_HangupRequest(EventPtr& event);
  void OnEstablished_OKResponse();
  void OnEstablished_PeerBYE(const CPacketSIP2& bye);
  void OnEstablished_ReINVITE(const CPacketSIP2& invite);
  void AnswerLateCANCEL(const CPacketSIP2& cancel);
  /// Gives where it went.
  IPAddressPort SendACK(std::string_view logText);
  void SendBYE();

  /// Answers a request that has no place in the present state.
  bool OnAny_UnexpectedRequest(EventPtr& event);
  void RefuseUnexpected(const CPacketSIP2& request);

  void EndCall(std::string_view text) { EndCall(text, text); }
  void EndCall(std::string_view text, std::string_view details);

  static void LogHandler(std::string_view handler);

  // The destructor still asks the session for its id, so the session's base must outlive this
  // entity.
  CProtocolSIPSession& session_;
  std::optional<CDialog> dialog_;
  /// The latest INVITE of an outgoing call.
  Ref<CPacketOutSIP2> invite_;
  CDigestClient digest_;
  bool challengeAnswered_ = false;
  // In SIP, repeating a 2xx to an INVITE until its ACK comes is the task of the call rather than
  // of the transaction, so the packet has to be kept.
  Ref<CPacketOutSIP2> last2xx_;
  uint32_t retransmissionInterval_ = 0;
  EntityTimer ackTimer_{*this, kAckTimer};
  EntityTimer retransmissionTimer_{*this, kRetransmissionTimer};
  EntityTimer ringingTimer_{*this, kRingingTimer};
};

}  // namespace velafon
