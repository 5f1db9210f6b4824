#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "call/gateway_sequence.h"
#include "call/phone_client.h"
#include "call/protocol_call.h"
#include "call/refused_calls.h"
#include "core/log.h"
#include "core/protocol.h"
#include "core/waiting_connections.h"
#include "directory/ils/ils_registration_controller.h"
#include "h323/call/h323_host.h"
#include "h323/transport_address.h"
#include "sip/stack/sip_host.h"

namespace velafon {

class CEntityPhone;
class CProtocolSIPCore;
class GatekeeperServices;
class ProtocolTCP;
struct ParsedAddress;
struct ParsedAddressH323GWHunt;

/// The call manager: the root protocol of the phone and the owner of all calls. Its first step
/// brings up everything that signals. The window reaches calls only through it, by identifier, and
/// hears of them as its IPhoneClient. There is one at a time.
class CProtocolPhone final : public Protocol,
                             public ISIPHost,
                             public IH323Host,
                             private ILSRegistrationControllerListener {
 public:
  static constexpr uint32_t kDefaultSignallingPort = kCallSignallingPort;
  /// Beyond this many calls, of either protocol and either direction, a caller hears that the
  /// phone is busy. A conference needs far fewer; a flood of calls would otherwise ring without end
  /// and take the memory of each.
  static constexpr size_t kMaxCalls = 16;
  /// Beyond this many H.225.0 connections still waiting for their SETUP, the oldest is closed. Real
  /// callers send it at once.
  static constexpr size_t kMaxSetupWaits = 32;

  explicit CProtocolPhone(std::string name);
  ~CProtocolPhone() override;

  static CProtocolPhone* GetInstance();

  IPhoneClient* GetClient() const { return client_; }
  void SetClient(IPhoneClient* client) { client_ = client; }
  /// For H.225.0; set before the first step.
  uint32_t GetCallSignallingPort() const { return signallingPort_; }
  void SetCallSignallingPort(uint32_t port) { signallingPort_ = port; }

  void Initialize() override;
  /// Takes down what Initialize brought up, without waiting for any peer.
  void OnDetach() override;

  /// The new call; 0 on failure, of which the log says more.
  ProtocolId Dial(std::string_view address);
  ProtocolId DialGatewayHunting(std::string_view number, Ref<IGatewaySequence> sequence) override;
  void AttachIncomingCall(std::unique_ptr<CProtocolCall> call) override;

  // Each fails for an identifier that is not that of a call.
  bool Hangup(ProtocolId callId);
  bool Accept(ProtocolId callId);
  bool Reject(ProtocolId callId);
  bool SetActive(ProtocolId callId, bool active);
  bool EnableIncomingAudio(ProtocolId callId, bool enable);
  bool EnableOutgoingAudio(ProtocolId callId, bool enable);
  std::optional<SessionInfo> GetSessionInfo(ProtocolId callId) const;
  static CProtocolCall* FindCall(ProtocolId callId) { return CProtocolCall::FindCall(callId); }

  /// Oldest first.
  const std::vector<ProtocolId>& GetCallIds() const { return callIds_; }
  /// The call that was dialled with exactly this text; 0 if there is none.
  ProtocolId FindCallByAddress(std::string_view address);
  void HangupAll();
  /// To every call that is sending, in the way that the options choose.
  bool SendDTMF(char key);

  /// With the gatekeeper of the options.
  bool StartRegistration();
  bool Unregister();
  bool IsRegistered() const override;
  bool IsRegistrationPending() const override;
  IPAddressPort GetGatekeeperAddress() const override;
  bool RequestAdmission(ProtocolId callId, const CallAdmissionRecord& record,
                        const ParsedAddressH323* destination) override;
  bool Disengage(ProtocolId callId, const CallAdmissionRecord& record) override;
  ASN1ValuePtr BuildEndpointType() const override;

  /// Ends all calls and registrations, and refuses new calls. IPhoneClient::OnReadyToExit follows,
  /// once.
  void PrepareExit();
  /// The same for an end that cannot wait: each call's peer is told, but not waited for.
  void PrepareExitNow();
  bool IsClosing() const override { return closing_; }
  bool HasRoomForCall() const override { return CountOfferedCalls() < kMaxCalls; }
  RefusedCalls& GetRefusedCalls() override { return refusedH323Calls_; }
  /// The one test for the end of an exit; run whenever something that it waits for has ended.
  void CheckExitReady() override;

  LogStream LogInfo() const { return Log(LogLevel::kInfo, "Phone", GetId()); }

 private:
  friend class CEntityPhone;

  void LogOnToDirectory() const;

  std::unique_ptr<CProtocolCall> CreateCall(const ParsedAddress& address) const;
  std::unique_ptr<CProtocolCall> CreateSIPCall(std::string_view address) const;
  ProtocolId DialGatewayProfile(const ParsedAddressH323GWHunt& address);
  ProtocolId PlaceCall(std::unique_ptr<CProtocolCall> call);
  LogStream LogDialFailure() const;
  ProtocolId RefuseHunt(std::string_view reason) const;

  void AcceptConnection(std::unique_ptr<ProtocolTCP> connection);
  CProtocolCall* Adopt(std::unique_ptr<CProtocolCall> call);
  void AddCallId(ProtocolId callId) { callIds_.push_back(callId); }
  void RemoveCallId(ProtocolId callId);
  void PurgeCallIds();
  /// The calls that still exist and have been asked for.
  size_t CountOfferedCalls() const;

  void ContinueExit();
  bool IsLoggedOff() const;
  void OnILSRegistrationEvent(const ILSRegistrationEvent& event,
                              ILSRegistrationController& controller) override;

  CEntityPhone& entity_;
  IPhoneClient* client_ = nullptr;
  uint32_t signallingPort_ = kDefaultSignallingPort;
  std::vector<ProtocolId> callIds_;
  ProtocolHandle<Protocol> listener_;
  WaitingConnections setupWaits_;
  ProtocolHandle<CProtocolSIPCore> sipCore_;
  std::unique_ptr<GatekeeperServices> gatekeeper_;
  bool closing_ = false;
  bool cannotUnregister_ = false;
  bool readyToExit_ = false;
  RefusedCalls refusedH323Calls_{"H.323", [this] { return HasRoomForCall(); }};
};

}  // namespace velafon
