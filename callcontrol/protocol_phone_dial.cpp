// CProtocolPhone: from a dial string to a call.

#include <utility>

#include "call/address_string_parsing_manager.h"
#include "callcontrol/protocol_ils_call.h"
#include "callcontrol/protocol_phone.h"
#include "core/log_colors.h"
#include "core/options.h"
#include "h323/alias_address.h"
#include "h323/call/gateway_hunting.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/parsed_address.h"
#include "platform/text.h"
#include "sip/message/parse_log.h"
#include "sip/stack/sip_core.h"

namespace velafon {
namespace {

// Only a SIP URL has a password; in other dial strings a colon only separates fields.
std::string Shown(std::string_view address) {
  // Five characters are enough for the longer prefix, "sips:". For "SIP:ann" the lowered piece is
  // "sip:a", which matches, so letter case does not matter; a shorter address is taken whole.
  const std::string lower = ToLower(address.substr(0, 5));
  const bool isSIP = lower.starts_with("sip:") || lower.starts_with("sips:");
  return Green(isSIP ? MaskURLPasswords(address) : std::string(address));
}

}  // namespace

// Turns the text into a call in stages, each of which can end the attempt with 0. A gateway hunt
// takes a path of its own, since its call is made from a number and a sequence of gateways instead
// of an address. The other kinds go through CreateCall and PlaceCall.
ProtocolId CProtocolPhone::Dial(std::string_view address) {
  AddressStringParsingManager* parsers = FindSubsystem(kAddressStringParsingManagerName);
  if (!parsers || closing_) {
    return 0;
  }
  // The comparison is by exact text, so another spelling of the same address is not seen as a
  // duplicate.
  if (FindCallByAddress(address) != 0) {
    LogDialFailure() << "session with " << Shown(address) << " already exist";
    return 0;
  }
  if (!parsers->CanParse(address)) {
    LogDialFailure() << "don't know how to call " << Shown(address);
    return 0;
  }
  const std::unique_ptr<ParsedAddress> parsed = parsers->Parse(address);
  if (!parsed) {
    LogDialFailure() << "failed to parse address string " << Shown(address) << " : "
                     << parsers->GetLastErrorText();
    return 0;
  }
  if (const auto* hunt = dynamic_cast<const ParsedAddressH323GWHunt*>(parsed.get())) {
    return DialGatewayProfile(*hunt);
  }
  return PlaceCall(CreateCall(*parsed));
}

// Chooses the class of the call by the protocol that the parser found. Null stands for failure and
// may go straight to PlaceCall, which turns it into 0.
std::unique_ptr<CProtocolCall> CProtocolPhone::CreateCall(const ParsedAddress& address) const {
  const std::string& text = address.addressString;
  if (address.protocolType == kProtocolH323) {
    return std::make_unique<ProtocolH323Call>(GetId(), text);
  }
  if (address.protocolType == kProtocolSIP) {
    return CreateSIPCall(text);
  }
  if (address.protocolType == kProtocolILS) {
    return std::make_unique<ProtocolILSCall>(GetId(), text, "ProtocolILSCall (outgoing)");
  }
  LogDialFailure() << "unsupported address type " << Green(address.protocolType) << " ";
  return nullptr;
}

std::unique_ptr<CProtocolCall> CProtocolPhone::CreateSIPCall(std::string_view address) const {
  const ISIPRegistration* registration = GetSIPRegistration();
  // No SIP call is made while a registration is in progress or after OnDetach has let go of the
  // SIP core.
  if (!sipCore_ || (registration && registration->IsRegistering())) {
    return nullptr;
  }
  NewSIPSession result = sipCore_->GetNewSIPSession(address);
  if (!result.session) {
    LogDialFailure() << "SIP session creation failed for address " << Shown(address)
                     << " Reason: " << PeerText(MaskURLPasswords(result.error));
  }
  if (result.tellUser) {
    ReportToUser(Format("Dial failed: %s", result.error), MessageType::kError);
  }
  return std::move(result.session);
}

// A profile named in the dial string wins, even if the options have profiles turned off. The name
// in the options is used only if the dial string has none and UseGatewayProfile is set.
ProtocolId CProtocolPhone::DialGatewayProfile(const ParsedAddressH323GWHunt& address) {
  const Options& options = GetOptions();
  if (address.profile.empty() && !options.UseGatewayProfile) {
    return RefuseHunt(
        "gareway profile is not specified in dialstring and gateway profile usage disabled in "
        "options. Don't know which profile to use.");
  }
  const std::string& profile =
      address.profile.empty() ? options.GatewayProfileName : address.profile;
  // Only the name from the options can still be empty at this point.
  if (profile.empty()) {
    return RefuseHunt("don't know which gateway profile to use");
  }
  IGatewayProfileExecutive* executive = FindSubsystem(kGatewayProfileExecutiveName);
  if (!executive) {
    return RefuseHunt("can not contact Gateway Profile Executive subsystem");
  }
  const Ref<IGatewaySequence> sequence = executive->CreateGatewaySequence(profile);
  if (!sequence) {
    return RefuseHunt(Format("failed to use gateway profile \"%s\" (%s)", profile,
                             executive->GetLastErrorText()));
  }
  return DialNextGateway(*this, address.number, sequence);
}

// This is also an entry of its own for other code, so it repeats the test for an exit instead of
// relying on Dial. The sequence must be tested for null before GetCount, and is moved into the
// call only at the end.
ProtocolId CProtocolPhone::DialGatewayHunting(std::string_view number,
                                              Ref<IGatewaySequence> sequence) {
  if (closing_) {
    return 0;
  }
  if (!IsValidE164Number(number)) {
    return RefuseHunt("passed number is not a valid E.164 telephony number");
  }
  if (!sequence) {
    return RefuseHunt("gateway sequence is not specified");
  }
  if (sequence->GetCount() == 0) {
    return RefuseHunt("no active gateways found in gateway sequence");
  }
  return PlaceCall(std::make_unique<ProtocolH323Call>(GetId(), number, std::move(sequence)));
}

ProtocolId CProtocolPhone::PlaceCall(std::unique_ptr<CProtocolCall> call) {
  CProtocolCall* adopted = Adopt(std::move(call));
  if (!adopted) {
    return 0;
  }
  // Read before the client is told, so that the return value does not depend on the call still
  // existing after OnCallCreated.
  const ProtocolId id = adopted->GetId();
  // Done first, so the client learns of a call that has already been asked to become active.
  adopted->SetActive(true);
  if (client_) {
    client_->OnCallCreated(id);
  }
  return id;
}

// Returns the stream still open, so that the caller's reason joins the same log entry.
LogStream CProtocolPhone::LogDialFailure() const {
  LogStream log = LogInfo();
  log << "\x03{b1cFF0000}Dial failed\x03{b0cS}: ";
  return log;
}

// Logs the reason, shows it to the user and returns 0 in every case, so a caller can refuse and
// return in one statement.
ProtocolId CProtocolPhone::RefuseHunt(std::string_view reason) const {
  LogDialFailure() << PeerText(reason);
  ReportToUser(Format("Dial failed: %s", reason), MessageType::kError);
  return 0;
}

}  // namespace velafon
