#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "call/gateway_sequence.h"
#include "call/protocol_call.h"
#include "h323/call/call_state.h"
#include "h323/call_admission_record.h"
#include "h323/channels/audio_channel_opening_procedure.h"
#include "h323/channels/h245_control_entity.h"
#include "h323/channels/logical_channel_manager.h"
#include "h323/endpoint_type_info.h"
#include "h323/parsed_address.h"
#include "h323/q931/call_signalling_user.h"
#include "h323/q931/primitive.h"
#include "h323/timer_holder.h"
#include "platform/host_addresses.h"

namespace velafon {

class CallSignallingStack;
class ControlChannelStack;
class IH323Host;
class ProtocolTCP;
struct RASResultEvent;

/// One H.323 call, with its two connections and its logical channels. `owner` is the protocol that
/// implements IH323Host. It links the call below itself and attaches it to a driver, unless
/// IsCreated is false, and marks it dead on kCallEnded.
class ProtocolH323Call final : public CProtocolCall,
                               private ICallSignallingUser,
                               private IH245ControlUser,
                               private LogicalChannelManagerListener,
                               private AudioChannelProcedureListener,
                               private TimerListener {
 public:
  /// Calls a dial string of the kind IP, GW or GK.
  ProtocolH323Call(ProtocolId owner, const std::string& address,
                   std::string name = "ProtocolH323Call (outgoing)");
  /// Awaits the SETUP on a connection that the listener has accepted.
  ProtocolH323Call(ProtocolId owner, std::unique_ptr<ProtocolTCP> connection,
                   std::string name = "ProtocolH323Call (incoming)");
  /// Calls the number through the next gateway of the sequence, and has the host try the one after
  /// that if the call fails.
  ProtocolH323Call(ProtocolId owner, std::string_view number, Ref<IGatewaySequence> sequence,
                   std::string name = "ProtocolH323Call (GW hunting)");
  ~ProtocolH323Call() override;

  bool Hangup() override;
  bool HangupNow() override;
  bool Accept() override;
  bool Reject() override;
  /// Each also holds for a channel that is opened later.
  bool EnableIncomingAudio(bool enable) override;
  bool EnableOutgoingAudio(bool enable) override;
  bool SendDTMF(char key) override;
  bool IsOffered() const override { return !IsIncoming() || offered_; }
  bool IsLogged() const override { return connectionLogged_ || IsOffered(); }
  /// An incoming call whose caller has yet to send its SETUP.
  bool IsAwaitingSetup() const { return IsIncoming() && state_ == State::kNull; }
  /// Gives up the wait for the caller's SETUP, as when it runs out.
  void EndSetupWait();
  /// Reads now what the caller has sent so far, so that a SETUP that has come reaches the call
  /// before anything the call is told after this.
  void TakeInArrived();
  bool SendKeypadInformation(char key);
  bool SendUserInputIndication(std::string_view text);
  /// The gatekeeper has ended the call and closed its record of it.
  void OnDisengagedByGatekeeper();

  ProtocolH323CallState GetState() const { return state_; }
  CallAdmissionRecord& GetAdmissionRecord() override { return record_; }
  /// Null for an incoming call.
  const ParsedAddressH323* GetParsedAddress() const { return parsedAddress_.get(); }
  const std::string& GetRemoteName() const { return remoteName_; }
  const std::string& GetRemoteAddress() const { return remoteAddress_; }
  const LogicalChannelManager& GetChannelManager() const { return *channels_; }
  const H245ControlEntity& GetControlEntity() const { return control_; }
  /// Null until the peer has sent them.
  const H245CapabilitySet* GetRemoteCapabilities() const;

  void Initialize() override;
  void Step() override;
  void OnDetach() override { Cleanup(); }

 private:
  using State = ProtocolH323CallState;

  /// Where the name of the other party comes from; a better source replaces a worse one.
  enum class DisplayPriority { kNone, kDialledAddress, kE164Alias, kH323IDAlias, kDisplayElement };

  // protocol_h323_call.cpp
  void PrepareCall(bool incoming);
  void PrepareOutgoingCall(std::string_view address);
  bool IsGatekeeperUsable() const;
  IH323Host* GetHost() const;
  bool TakeOfferedCall() override;
  bool IsIncoming() const { return !record_.IsOutgoing(); }
  EventPtr FilterEvent(EventPtr event, bool fromAbove) override;
  void OnInternalEvent(const H323CallEvent& event);
  /// The incoming-audio watchdog, the wait for the caller's H.245 connection, or the wait for the
  /// RELEASE COMPLETE to be written.
  void OnTimerEvent(TimerEventCode code, Timer* timer, uint32_t lateness) override;
  void Post(H323CallEventCode code);
  void Post(Q931PrimitiveCode request);
  void SetState(ProtocolH323CallState state);
  bool SetEndReasonCode(H323CallEndReason reason, std::string_view details) override;
  ASN1ValuePtr GetEndpointType() const override;
  void SendToQ931(EventPtr event) override;
  void OnCallSignallingConnected() override;
  void NotifyUpdated() { Notify(kCallUpdated); }
  void NotifyAnswered() { Notify(kCallAccepted); }
  LogStream LogLine(LogLevel level = LogLevel::kInfo) const;

  // remote_party.cpp
  void DescribeDialledAddress();
  void SetDisplayText(DisplayPriority priority, std::string text);
  void SetRemoteName(std::string name) { remoteName_ = std::move(name); }
  void SetRemoteAddress(std::string address);
  void SetRemoteEndpointInfo(ASN1View endpointType);
  /// Returns the text, which is empty without the element.
  std::string TakeDisplayElement(const Q931Message& message);
  void TakeCallerInfo(ASN1View setup);
  /// From the body of an ALERTING or a CONNECT.
  void TakeCalledPartyInfo(ASN1View body);

  // outgoing_setup.cpp
  void PlaceCall();
  /// `party` is the called party as the log names it.
  void PlaceGatekeeperCall(const std::string& party);
  /// Goes on with `then` once the host's address is known, without waiting for the name service;
  /// ends the call if the name cannot be resolved.
  void ResolveHost(HostAddressPort& host, std::string_view role, std::function<void()> then);
  void OnHostLookedUp(HostAddressPort& host, std::string_view role,
                      const std::function<void()>& then);
  void ConnectCallSignalling(IPAddressPort destination);
  SetupDestination GetSetupDestination() const override;
  void OnCallDelivered(const Q931Message& alerting);
  void OnConnect(const Q931Message& connect);
  void OnCallRejected();
  void OnSetupTimeout();
  void OnNoAnswer();

  // incoming_setup.cpp
  void OnSetup(const Q931Message& setup);
  void AnswerCall();
  /// The gatekeeper's confirm of the answer says it routes the call, or the SETUP came from the
  /// gatekeeper's address.
  bool IsRoutedByGatekeeper() const;
  void OnControlChannelNotConnected();

  // admission.cpp
  /// Each enters the state that awaits the answer if it succeeds.
  bool RequestAdmission();
  /// Otherwise ContinueHangup runs again once the socket has been given time to take it.
  bool IsReleaseWritten();
  bool Disengage();
  void OnRASResult(const RASResultEvent& result);
  void OnAdmissionResult(const RASResultEvent& result);
  void OnDisengageResult(const RASResultEvent& result);

  // control_channel.cpp
  bool UsesControlChannel() const;
  void OnRemoteH245Address(IPAddressPort address);
  void ConnectControlChannel();
  IPAddressPort GetListeningH245Address() const override;
  /// The local end of the call's signalling connection, unless the user chose the host's address.
  IPAddressPort GetAnnouncedAddress() const override;
  /// True if the event has been dealt with.
  bool OnTCPEvent(const Event& event);
  void OnControlChannelEstablished();
  const H245CapabilitySet& GetLocalCapabilities() override;
  void SetRemoteCapabilities(H245CapabilitySet capabilities) override;
  void SendToH245(EventPtr event) override;
  void OnStartupFinished() override;
  void CloseLogicalChannels();
  void DropChannels() override;
  void OnH245Terminated();
  void OnH245Failure();

  // audio.cpp
  void BecomeOperational();
  void OpenOutgoingAudio();
  /// Ends the call for want of outgoing audio, saying why in the log too.
  void HangUpWithoutAudio(const std::string& details);
  void StartWatchdog();
  void OnWatchdogExpired();
  bool HasHadIncomingAudio() const;
  void StopOpeningAudio();
  void CloseAudio();
  void OnManagerEvent(LogicalChannelManagerEvent& event) override;
  void OnProcedureEvent(AudioChannelProcedureEvent event) override;

  // release.cpp
  /// Ends the call from this side. Unlike Hangup it leaves gateway hunting to go on.
  void EndCall(H323CallEndReason reason, std::string_view details);
  /// Ends a call whose signalling is over already, waiting on the peer for nothing.
  void Abandon(H323CallEndReason reason, std::string_view details);
  /// Ends the call, waiting on the peer for nothing (H.323 clause 8.5): H.245 ends with its
  /// EndSessionCommand.
  void EndNow(H323CallEndReason reason, std::string_view details);
  bool IsEnding() const { return state_ >= State::kPerformingHangup; }
  void OnReleaseComplete(const Q931Message& message);
  void OnCallSignallingDisconnected(int error) override;
  void OnCallSignallingClosed();
  void SendReleaseComplete();
  void StartHangup();
  void ContinueHangup();
  void Close();
  void ContinueHunting();
  void Cleanup();

  ProtocolH323CallState state_ = State::kNull;
  CallAdmissionRecord record_;
  std::unique_ptr<ParsedAddressH323> parsedAddress_;
  bool useGatekeeper_ = false;

  std::string remoteName_;
  std::string remoteAddress_;
  EndpointTypeInfo remoteEndpoint_;
  DisplayPriority displayPriority_ = DisplayPriority::kNone;

  std::unique_ptr<ProtocolTCP> acceptedConnection_;  // Until the call has a driver.
  bool connectionLogged_ = true;
  std::unique_ptr<CallSignallingStack> signalling_;
  std::unique_ptr<AddressLookUp> hostLookUp_;  // While the destination's name is looked up.
  IPAddressPort destination_;
  bool connected_ = false;  // CONNECT has been sent or received.
  bool offered_ = false;    // The caller's SETUP has been taken.
  /// False once either side has sent RELEASE COMPLETE or the connection is gone.
  bool signallingOpen_ = true;
  TimerHolder releaseWriteWait_{*this};  // While the socket takes no more of RELEASE COMPLETE.
  uint32_t releaseWritePolls_ = 0;

  std::unique_ptr<ControlChannelStack> controlChannel_;
  H245ControlEntity& control_ = AddEntity<H245ControlEntity>(static_cast<Protocol&>(*this),
                                                             static_cast<IH245ControlUser&>(*this));
  IPAddressPort remoteH245Address_;
  TimerHolder controlChannelWait_{*this};  // From CONNECT until the peer opens H.245.
  bool h245Active_ = false;
  std::optional<H245CapabilitySet> localCapabilities_;
  std::optional<H245CapabilitySet> remoteCapabilities_;

  Ref<LogicalChannelManager> channels_ = MakeRef<LogicalChannelManager>(GetId());
  Ref<AudioChannelOpeningProcedure> audioOpening_ =
      MakeRef<AudioChannelOpeningProcedure>(GetId(), channels_);
  TimerHolder watchdog_{*this};
  bool incomingAudioEnabled_ = false;
  bool incomingAudioOpened_ = false;  // The peer has had a channel open.
  bool outgoingAudioEnabled_ = false;

  std::string huntingNumber_;
  Ref<IGatewaySequence> gateways_;  // Null unless a failure is to lead to the next gateway.
};

}  // namespace velafon
