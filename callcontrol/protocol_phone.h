#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "call/gateway_sequence.h"
#include "call/phone_client.h"
#include "call/protocol_call.h"
#include "core/protocol.h"

namespace velafon {

/// The call manager: the root protocol of the phone and the owner of all calls. Its first step
/// brings up everything that signals. The window reaches calls only through it, by identifier, and
/// hears of them as its IPhoneClient. There is one at a time.
class CProtocolPhone final : public Protocol {
 public:
  static constexpr uint32_t kDefaultSignallingPort = 1720;

  explicit CProtocolPhone(std::string name);
  ~CProtocolPhone() override;

  static CProtocolPhone* GetInstance();

  IPhoneClient* GetClient() const { return client_; }
  void SetClient(IPhoneClient* client) { client_ = client; }
  /// For H.225.0; before the first step.
  void SetCallSignallingPort(uint32_t port) { signallingPort_ = port; }

  /// The new call; 0 on failure, of which the log says more.
  ProtocolId Dial(std::string_view address);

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
  void HangupAll();
  /// To every call that is sending, in the way that the options choose.
  bool SendDTMF(char key);

  /// With the gatekeeper of the options.
  bool StartRegistration();
  bool Unregister();
  bool IsRegistered() const;

  /// Ends all calls and registrations. IPhoneClient::OnReadyToExit follows, once.
  void PrepareExit();

 private:
  IPhoneClient* client_ = nullptr;
  uint32_t signallingPort_ = kDefaultSignallingPort;
  std::vector<ProtocolId> callIds_;
};

}  // namespace velafon
