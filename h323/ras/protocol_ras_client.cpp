#include "h323/ras/protocol_ras_client.h"

#include <utility>

#include "core/log.h"
#include "core/options.h"
#include "h323/ras/entity_ras_client.h"
#include "h323/ras/protocol_ras_message_codec.h"

namespace velafon {

ProtocolRASClient::ProtocolRASClient(RASClient& owner, std::string name)
    : Protocol(std::move(name)), owner_(owner), entity_(AddEntity<EntityRASClient>(*this, owner)) {}

void ProtocolRASClient::Initialize() {
  Protocol::Initialize();
  CreateLowerLayers();
  owner_.OnRASChannelReady();
}

void ProtocolRASClient::CreateLowerLayers() {
  auto transport =
      std::make_unique<ProtocolUDP>(0, "RAS Client UDP Socket", /*reportErrors=*/false);
  if (!transport->HasSocket()) {
    return;
  }
  auto codec = std::make_unique<ProtocolRASMessageCodec>("RAS Message Codec for RAS Client");
  if (GetOptions().Service1 & kLogRasMessages) {
    codec->EnableMessageLog(kSystemCategory);
  }
  Stack(*codec, *transport);
  codec->SetUpper(*this);
  transportRegistration_ = std::make_unique<SubsystemRegistration>(kRASUDPName, transport.get());
  transport_ = GetDriver()->Attach(std::move(transport));
  codec_ = GetDriver()->Attach(std::move(codec));
}

void ProtocolRASClient::OnDetach() {
  transportRegistration_.reset();
  codec_.MarkDeadAndForget();
  transport_.MarkDeadAndForget();
}

void ProtocolRASClient::PostToCodec(std::unique_ptr<RASMessageEvent> event) {
  if (codec_) {
    codec_->PostFromAbove(std::move(event));
  }
}

void ProtocolRASClient::RouteRASMessage(std::unique_ptr<RASMessageEvent> event) {
  if (!owner_.IsHeard(*event)) {
    return;
  }
  RASRequest* request =
      owner_.GetRequestManager().FindRequestBySeqNum(GetRASSeqNum(event->View()).value_or(0));
  if (request && request->IsAnsweredBy(event->GetMessageType())) {
    // A gatekeeper that restarted without a word says so only when it is asked.
    const bool forgotten =
        static_cast<bool>(event->View()["admissionReject"]["rejectReason"]["callerNotRegistered"]);
    request->AddResponse(std::move(event));
    if (forgotten) {
      owner_.OnForgottenByGatekeeper();
    }
  } else {
    owner_.OnUnclaimedMessage(*event);
  }
}

void ProtocolRASClient::SetEntityState(RASClientState state) {
  entity_.SetClientState(state);
}

void ProtocolRASClient::SetReregistrationTimer(bool on) {
  entity_.SetTimerEnabled(on);
}

}  // namespace velafon
