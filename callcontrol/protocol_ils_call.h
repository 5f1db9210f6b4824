#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "call/protocol_call.h"
#include "callcontrol/address_string_parser_ils.h"
#include "core/log.h"
#include "directory/ils/ils_object.h"
#include "platform/host_addresses.h"

namespace velafon {

/// A call that only asks a directory where a person is, dials that address as an H.323 call of its
/// own and ends. If the person is not found, it stays listed until the user hangs up.
class ProtocolILSCall final : public CProtocolCall,
                              private ILSObjectListener,
                              private ILSOperationListener {
 public:
  ProtocolILSCall(ProtocolId owner, std::string address, std::string name);
  ~ProtocolILSCall() override { ReleaseILSObject(); }

  void Initialize() override;
  void OnDetach() override {
    serverLookUp_ = nullptr;
    ReleaseILSObject();
  }

  bool Hangup() override;
  bool Accept() override { return true; }
  bool Reject() override { return true; }
  bool EnableIncomingAudio(bool /*enable*/) override { return true; }
  bool EnableOutgoingAudio(bool /*enable*/) override { return true; }

 private:
  bool HasServer() const;
  bool ChooseServer();
  /// Goes on once the server's address is known, or ends the call if it cannot be.
  void OnServerLookedUp();
  bool StartLookUp();
  void OnILSObjectEvent(const ILSObjectEvent& event, ILSObject& object) override;
  void OnILSOperationEvent(const ILSOperationEvent& event, ILSOperation& operation) override;
  void OnPersonFound(IPAddressPort address);
  void OnPersonNotFound();
  void ReleaseILSObject();
  void SetStatus(std::string_view status);
  LogStream LogFailure() const;

  std::unique_ptr<ParsedAddressILS> parsed_;
  std::unique_ptr<AddressLookUp> serverLookUp_;  // While the server's name is looked up.
  Ref<ILSObject> object_;
  Ref<ILSOperation> operation_;
  bool terminated_ = false;
};

}  // namespace velafon
