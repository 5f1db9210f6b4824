#include "h323/ras/ras_message_event.h"

namespace velafon {

RASMessageType GetRASMessageType(ASN1View message) {
  const int index = message.GetSelectedIndex();
  return index == kASN1NoIndex ? RASMessageType::kNone : static_cast<RASMessageType>(index);
}

std::optional<uint32_t> GetRASSeqNum(ASN1View message) {
  return message.GetSelected()["requestSeqNum"].GetInteger();
}

bool IsRASResponseTo(RASMessageType request, RASMessageType response) {
  using enum RASMessageType;
  switch (request) {
    case kGatekeeperRequest:
      return response == kGatekeeperConfirm || response == kGatekeeperReject;
    case kRegistrationRequest:
      return response == kRegistrationConfirm || response == kRegistrationReject;
    case kUnregistrationRequest:
      return response == kUnregistrationConfirm || response == kUnregistrationReject;
    case kAdmissionRequest:
      return response == kAdmissionConfirm || response == kAdmissionReject;
    case kBandwidthRequest:
      return response == kBandwidthConfirm || response == kBandwidthReject;
    case kDisengageRequest:
      return response == kDisengageConfirm || response == kDisengageReject;
    case kLocationRequest:
      return response == kLocationConfirm || response == kLocationReject;
    case kInfoRequest:
      return response == kInfoRequestResponse;
    default:
      return false;
  }
}

bool IsRASRequest(RASMessageType type) {
  // Each request of RasMessage is followed by its confirm, or by its response.
  return IsRASResponseTo(type, static_cast<RASMessageType>(static_cast<uint32_t>(type) + 1));
}

}  // namespace velafon
