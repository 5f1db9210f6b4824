#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "call/protocol_call.h"
#include "sip/stack/packet/builders.h"
#include "sip/stack/packet/packet_events.h"
#include "sip/stack/session/media_handler.h"
#include "sip/stack/session/session_command.h"

namespace velafon {

/// One SIP call: what the call manager sees of it, who the parties are, and the messages that it
/// sends outside its dialog. CEntitySessionSIP2 runs it.
class CProtocolSIPSession final : public CProtocolCall {
 public:
  /// Sends the INVITE. The call is not created if the address cannot be called, if the user's own
  /// name or address cannot be written, or if no RTP port is free.
  CProtocolSIPSession(ProtocolId ownerId, std::string dialString, std::string name);

  /// Answers 100, and then announces the call to its owner. The INVITE must carry an offer.
  CProtocolSIPSession(ProtocolId ownerId, std::unique_ptr<CSIPPacketInEvent> invite,
                      std::string name);

  ~CProtocolSIPSession() override;

  void Initialize() override;

  bool Hangup() override { return PostCommand(kSIPHangup); }
  bool Accept() override { return PostCommand(kSIPAccept); }
  bool Reject() override { return PostCommand(kSIPReject); }
  bool EnableIncomingAudio(bool enable) override { return media_.EnableIncomingAudio(enable); }
  bool EnableOutgoingAudio(bool enable) override { return media_.EnableOutgoingAudio(enable); }

  /// Code 0 is a change of the status, of which the owner is told.
  bool SetEndReason(int32_t code, std::string_view text, std::string_view details) override;

  bool MatchesCallID(const CPacketSIP2& packet) const { return packet.GetCallID() == callId_; }

  /// Whether a request with the call's Call-ID is from its peer and for this end (RFC
  /// 3261, 12.2.2).
  bool MatchesTags(const CPacketSIP2& request) const;

  const std::string& GetLocalTag() const { return localTag_; }

  /// A request of the call timed out, or one of its messages could not be sent.
  void OnTransactionFailure();

 private:
  friend class CEntitySessionSIP2;

  bool CreateOutgoing();
  void CreateIncoming();
  void AnnounceIncoming();
  void DescribeCall(std::string_view status);

  EventPtr FilterEvent(EventPtr event, bool fromAbove) override;
  bool PostCommand(SIPSessionCommand command);

  void SetStatus(std::string_view text) { SetEndReason(EndReason::kNone, text, text); }
  bool HasEndReason() const { return GetSessionInfo().endReason.code != EndReason::kNone; }
  void SetEstablished(bool established) { established_ = established; }
  void SetRemoteName(const CNameAddr& party, std::string_view otherwise);
  void SetPeerProgram(std::string_view name, std::string_view version = {});
  void SetPeerProgramFromHeader(const CPacketSIP2& packet);
  void NotifyCallUpdated() { Notify(kCallUpdated); }

  /// Tells the owner that the call is over. No message reaches it afterwards.
  void Die();

  /// The INVITE of an outgoing call, each time with the next CSeq.
  Ref<CPacketOutSIP2> MakeINVITE();
  /// The outbound proxy, else the maddr or the host of the URI; no address if that host is a name.
  static IPAddressPort GetFirstHop(const CSIPURL& uri);
  Ref<CPacketOutSIP2> MakeResponse(const CPacketSIP2& request, SIPStatus status) const;

  /// False if there is no address to answer the request at.
  static bool ResolveResponseDestination(const CPacketSIP2& request, CPacketOutSIP2& response);

  /// Sends a response without a body. False if it cannot be addressed.
  bool Respond(const CPacketSIP2& request, SIPStatus status);
  void Send(const Ref<CPacketOutSIP2>& packet, SIPPacketOutCode code = kSIPPacketNormal);

  const CPacketSIP2& GetReceivedINVITE() const { return *receivedInvite_->packet; }

  SIPTransport transport_ = SIPTransport::kUDP;
  std::string callId_;
  std::string localTag_;
  std::string remoteTag_;
  bool established_ = false;

  // Of an outgoing call.
  CSIPURL requestURI_;
  CTaggedNameAddr from_;
  CTaggedNameAddr to_;
  uint32_t localCSeq_ = 0;

  std::unique_ptr<CSIPPacketInEvent> receivedInvite_;

  CSIPMediaHandler media_{GetId()};
  Ref<SIPCallConnections> connections_ = MakeRef<SIPCallConnections>();
};

}  // namespace velafon
