/*
 * Plays the call manager's part for H.323 calls and records what they report. Calls that are
 * dialled, hunted or accepted from the listener all go through Adopt, which sets this phone as
 * their upper protocol, and FilterEvent then collects their notification codes and end reasons.
 * Admission and disengage requests are counted and answered with the registered flag, so a test
 * picks the answer by setting that flag beforehand.
 */
#include "tests/h323/call/stand_in_phone.h"

#include <algorithm>

#include "asn1/built_in_modules.h"
#include "call/call_notification.h"
#include "core/protocol_tcp.h"
#include "core/protocol_tcp_connection_server.h"
#include "core/tcp_event.h"
#include "h323/address_string_parser_h323.h"
#include "h323/endpoint_description.h"
#include "h323/transport_address.h"

namespace velafon::test {

void StandInPhone::Listen() {
  GetDriver()
      ->Attach(std::make_unique<ProtocolTCPConnectionServer>(kCallSignallingPort, "Listener"))
      ->SetUpper(*this);
}

CallHandle StandInPhone::Dial(const std::string& address) {
  return Adopt(std::make_unique<ProtocolH323Call>(GetId(), address));
}

CallHandle StandInPhone::Adopt(std::unique_ptr<ProtocolH323Call> call) {
  if (!call->IsCreated()) {
    // The refused call is destroyed with its unique_ptr, and newest keeps the handle it had
    // before.
    return {};
  }
  call->SetUpper(*this);
  call->SetActive(true);
  return newest = GetDriver()->Attach(std::move(call));
}

bool StandInPhone::RequestAdmission(ProtocolId /*callId*/, const CallAdmissionRecord& /*record*/,
                                    const ParsedAddressH323* /*destination*/) {
  ++admissionRequests;
  return registered;
}

bool StandInPhone::Disengage(ProtocolId /*callId*/, const CallAdmissionRecord& /*record*/) {
  ++disengageRequests;
  return registered;
}

ASN1ValuePtr StandInPhone::BuildEndpointType() const {
  return CreateTerminalEndpointType(CreateVendorIdentifier("Stand-in", "1"));
}

ProtocolId StandInPhone::DialGatewayHunting(std::string_view number,
                                            Ref<IGatewaySequence> sequence) {
  const CallHandle call = Adopt(std::make_unique<ProtocolH323Call>(GetId(), number, sequence));
  // Zero tells the hunting caller that no call was made.
  return call ? call->GetId() : 0;
}

EventPtr StandInPhone::FilterEvent(EventPtr event, bool /*fromAbove*/) {
  if (auto* accepted = dynamic_cast<TCPNewConnectionEvent*>(event.get())) {
    // The connection is moved out of the event into the new call. The returned handle is ignored
    // here because Adopt also stores it in newest.
    Adopt(std::make_unique<ProtocolH323Call>(GetId(), std::move(accepted->connection)));
  } else if (const auto* news = dynamic_cast<CCallNotificationEvent*>(event.get())) {
    notifications.push_back(news->GetCode());
    CProtocolCall* call = CProtocolCall::FindCall(news->callId);
    if (news->GetCode() == kIncomingCall && answersAtOnce) {
      call->Accept();
    } else if (news->GetCode() == kCallEnded) {
      // The reason is copied into endings before the call is marked dead.
      endings.push_back(news->As<CCallEndedEvent>().reason);
      call->MarkDead();
    }
  }
  // Returning null for each event means that nothing travels past this phone.
  return nullptr;
}

H323Services::H323Services() {
  LoadBuiltInASN1Modules();
  parsers.AddParser(std::make_unique<AddressStringParserH323>());
}

bool HasAudioBothWays(const CallHandle& call) {
  const auto isActive = [](const Ref<LogicalChannel>& channel) {
    return channel->GetState() == LogicalChannelState::kActive;
  };
  // The handle is tested first, so an ended call gives false instead of being dereferenced.
  // Exactly two channels must be active; a third would make this false as well.
  return call &&
         std::ranges::count_if(call->GetChannelManager().GetChannels(kAnyChannel), isActive) == 2 &&
         GetMultimediaEngine().IsReceiverStarted(call->GetId()) &&
         GetMultimediaEngine().IsSenderStarted(call->GetId());
}

}  // namespace velafon::test
