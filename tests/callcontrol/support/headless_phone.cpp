/*
 * Puts a phone together without a window: attaches it to a protocol driver, acts as its client and
 * user interface, and records what a user would have seen.
 */
#include "tests/callcontrol/support/headless_phone.h"

#include <memory>

#include "asn1/built_in_modules.h"

namespace velafon::test {

HeadlessPhone::HeadlessPhone() : phone_(driver_.Attach(std::make_unique<CProtocolPhone>("Phone"))) {
  LoadBuiltInASN1Modules();
  // The client must be set before the driver starts the phone, or its first notices would have no
  // receiver.
  phone_->SetClient(this);
  driver_.Start();
}

HeadlessPhone::~HeadlessPhone() {
  // Detaches while the records still exist, as the phone reports to them.
  driver_.DetachAll();
}

std::string HeadlessPhone::StatusOf(ProtocolId callId) const {
  return phone_->GetSessionInfo(callId).value_or(SessionInfo()).status;
}

bool HeadlessPhone::IsTalking(ProtocolId callId) {
  const CMultimediaEngine& engine = GetMultimediaEngine();
  return engine.IsSenderStarted(callId) && engine.IsReceiverStarted(callId);
}

void HeadlessPhone::OnGatekeeperRegistrationStatus(std::string_view text, bool alert) {
  if (alert) {
    // Plain progress texts are dropped; alerts count as shown to the user.
    messages.emplace_back(text);
  }
}

void HeadlessPhone::OnSIPProxyRegistrationStatus(std::string_view text, bool alert) {
  OnGatekeeperRegistrationStatus(text, alert);
}

void HeadlessPhone::ShowMessage(std::string_view text, MessageType /*type*/) {
  messages.emplace_back(text);
}

}  // namespace velafon::test
