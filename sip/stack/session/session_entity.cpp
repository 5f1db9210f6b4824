/*
 * Routes the user's commands, the SIP packets and the timer events of one call to handlers, chosen
 * by a table from the present state and the event. An event that fits no row of its state is
 * refused if it is a request, and is dropped otherwise. Handlers that finish a call can do so
 * through EndCall, which changes the state, tells the owner the reason and then lets the session
 * die, in that order.
 */
#include "sip/stack/session/session_entity.h"

#include "platform/random.h"
#include "sip/message/headers/retry_after.h"
#include "sip/stack/sip_log.h"

namespace velafon {

// The machine rests in kTerminated before a call begins as well as after it ends. No row names
// that state, so until a start sets another one, commands are dropped and requests refused.
CEntitySessionSIP2::CEntitySessionSIP2(CProtocolSIPSession& session)
    : Entity(session, kTerminated, {EVENT_SIP_PACKET_IN, EVENT_SIP_SESSION_COMMAND}),
      session_(session) {}

CEntitySessionSIP2::~CEntitySessionSIP2() {
  LogSIPInfo(session_.GetId()) << BoldOn << "SIP:" << BoldOff << " Session terminated.";
}

const StateTableEntry* CEntitySessionSIP2::GetStateTable() const {
  using Self = CEntitySessionSIP2;
  constexpr EventType kCommand = EVENT_SIP_SESSION_COMMAND;
  constexpr EventType kPacket = EVENT_SIP_PACKET_IN;
  // Rows that name a state stand above the two kAny rows, which would match the same events; a new
  // row belongs above them too. For example, a BYE in kInitialINVITESent has no row of its own and
  // ends in OnAny_UnexpectedRequest, while a response in kReINVITE200 falls to the last row and is
  // ignored.
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnInitialINVITESent_HangupRequest>(kInitialINVITESent, kCommand, kSIPHangup),
      Row<&Self::OnInitialINVITESent_DataFromNetwork>(kInitialINVITESent, kPacket, kSIPResponse),

      Row<&Self::OnProvisionalResponseReceived_DataFromNetwork>(kProvisionalResponseReceived,
                                                                kPacket, kSIPResponse),
      Row<&Self::OnProvisionalResponseReceived_HangupRequest>(kProvisionalResponseReceived,
                                                              kCommand, kSIPHangup),

      Row<&Self::OnEstablished_HangupRequest>(kEstablished, kCommand, kSIPHangup),
      Row<&Self::OnEstablished_DataFromNetwork>(kEstablished, kPacket),

      Row<&Self::OnProvisionalResponseSent_RetransmissionTimeout>(kProvisionalResponseSent,
                                                                  EVENT_TIMER, kRingingTimer),
      Row<&Self::OnProvisionalResponseSent_Accept>(kProvisionalResponseSent, kCommand, kSIPAccept),
      Row<&Self::OnProvisionalResponseSent_Reject>(kProvisionalResponseSent, kCommand, kSIPReject),
      Row<&Self::OnProvisionalResponseSent_HangupRequest>(kProvisionalResponseSent, kCommand,
                                                          kSIPHangup),
      Row<&Self::OnProvisionalResponseSent_PeerCANCEL>(kProvisionalResponseSent, kPacket,
                                                       kSIPRequest),

      Row<&Self::OnWaitingFor200ACK_DataFromNetwork>(kWaitingFor200ACK, kPacket, kSIPRequest),
      Row<&Self::OnWaitingFor200ACK_TimeoutRetransmit>(kWaitingFor200ACK, EVENT_TIMER,
                                                       kRetransmissionTimer),
      Row<&Self::OnWaitingFor200ACK_Timeout>(kWaitingFor200ACK, EVENT_TIMER, kAckTimer),
      Row<&Self::OnEstablished_HangupRequest>(kWaitingFor200ACK, kCommand, kSIPHangup),

      Row<&Self::OnReINVITE200_DataFromNetwork>(kReINVITE200, kPacket, kSIPRequest),
      Row<&Self::OnReINVITE200_TimeoutRetransmit>(kReINVITE200, EVENT_TIMER, kRetransmissionTimer),
      Row<&Self::OnReINVITE200_Timeout>(kReINVITE200, EVENT_TIMER, kAckTimer),
      Row<&Self::OnReINVITE200_HangupRequest>(kReINVITE200, kCommand, kSIPHangup),

      Row<&Self::OnAny_UnexpectedRequest>(kAny, kPacket, kSIPRequest),
      IgnoreRow(kAny, kAny),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool CEntitySessionSIP2::OnAny_UnexpectedRequest(EventPtr& event) {
  LogHandler(__func__);
  RefuseUnexpected(ReceivedPacket(event));
  return true;
}

// An ACK is passed over in silence, because SIP has no response to an ACK. Other requests, such as
// a BYE, learn that there is no such call.
void CEntitySessionSIP2::RefuseUnexpected(const CPacketSIP2& request) {
  if (request.IsINVITE()) {
    // It overlaps another or is out of order, and may be tried again (RFC 3261, 14.2).
    constexpr uint32_t kLongestRetrySeconds = 10;
    const Ref<CPacketOutSIP2> response =
        MakeSIPResponse(request, kSIPServerError, session_.localTag_);
    // The + 1 brings the longest wait into the range: RandomBelow(11) gives 0 to 10 whole seconds.
    response->SetHeader(
        MakeRawHeader<CHeaderRetryAfter>(std::to_string(RandomBelow(kLongestRetrySeconds + 1))));
    session_.Send(response);
  } else if (!request.IsACK()) {
    session_.Respond(request, kSIPNoSuchCall);
  }
}

// The reason has to be set before Die, after which nothing reaches the owner. The state changes
// first, so an event that arrives meanwhile meets the kAny rows alone.
void CEntitySessionSIP2::EndCall(std::string_view text, std::string_view details) {
  SetState(kTerminated);
  session_.SetEndReason(EndReason::kNormal, text, details);
  session_.Die();
}

// The search is case-sensitive: OnReINVITE200_Timeout is logged under SessionSIP2, but
// OnWaitingFor200ACK_INVITE under CEntitySessionSIP2.
void CEntitySessionSIP2::LogHandler(std::string_view handler) {
  const bool aboutReinvite = handler.find("ReINVITE") != std::string_view::npos;
  LogSIPHandler(aboutReinvite ? "SessionSIP2" : "CEntitySessionSIP2", handler);
}

}  // namespace velafon
