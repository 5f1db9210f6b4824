#include "h323/h245/entity_msdse.h"

#include <utility>

#include "platform/random.h"

namespace velafon {
namespace {

using enum MasterSlaveStatus;

constexpr uint32_t kNumberRange = 1 << 24;

constexpr H245Error kNoResponse{kH245ErrorA,
                                "No response from remote MSDSE\nlocal timer T106 expiry"};
constexpr H245Error kRemoteSeesNoResponse{
    kH245ErrorB, "Remote sees no response from local MSDSE\nremote timer T106 expiry"};
constexpr H245Error kMisplacedDetermination{kH245ErrorC,
                                            "InAppropriate message\nMasterSlaveDetermination"};
constexpr H245Error kMisplacedReject{kH245ErrorD,
                                     "InAppropriate message\nMasterSlaveDeterminationReject"};
constexpr H245Error kInconsistentDecision{
    kH245ErrorE, "Inconsistant field value\nMasterSlaveDeterminationAck.decision != sv_STATUS"};
constexpr H245Error kTooManyTies{kH245ErrorF, "Maximum number of retries\nsv_NCOUNT == N100"};

/// An acknowledgement names the status of its receiver.
MasterSlaveStatus GetDecision(ASN1View ack) {
  return ack["decision"]["master"] ? kMaster : kSlave;
}

}  // namespace

EntityMSDSE::EntityMSDSE(Protocol& protocol, uint8_t terminalType, uint32_t t106, uint32_t n100)
    : H245Entity(protocol, H245EntityKind::kMSDSE, kIdle, t106),
      terminalType_(terminalType),
      n100_(n100),
      determinationNumber_(RandomBelow(kNumberRange)) {}

const StateTableEntry* EntityMSDSE::GetStateTable() const {
  using Self = EntityMSDSE;
  constexpr State kOutgoing = kOutgoingAwaitingResponse;
  constexpr State kIncoming = kIncomingAwaitingResponse;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnIdle_DetermineRequest>(kIdle, kPrimitive, MSDSE_DETERMINE_REQUEST),
      Row<&Self::OnIdle_Determination>(kIdle, kMessage, kMasterSlaveDetermination),
      IgnoreRow(kIdle, kMessage, kMasterSlaveDeterminationAck),
      IgnoreRow(kIdle, kMessage, kMasterSlaveDeterminationReject),
      IgnoreRow(kIdle, kMessage, kMasterSlaveDeterminationRelease),

      Row<&Self::OnOutgoing_Ack>(kOutgoing, kMessage, kMasterSlaveDeterminationAck),
      Row<&Self::OnOutgoing_Determination>(kOutgoing, kMessage, kMasterSlaveDetermination),
      Row<&Self::OnOutgoing_Tie>(kOutgoing, kMessage, kMasterSlaveDeterminationReject),
      Row<&Self::OnRelease>(kOutgoing, kMessage, kMasterSlaveDeterminationRelease),
      Row<&Self::OnOutgoing_Expiry>(kOutgoing, EVENT_TIMER, kExpiry),

      Row<&Self::OnIncoming_Ack>(kIncoming, kMessage, kMasterSlaveDeterminationAck),
      Row<&Self::OnIncoming_Determination>(kIncoming, kMessage, kMasterSlaveDetermination),
      Row<&Self::OnIncoming_Reject>(kIncoming, kMessage, kMasterSlaveDeterminationReject),
      Row<&Self::OnRelease>(kIncoming, kMessage, kMasterSlaveDeterminationRelease),
      Row<&Self::OnIncoming_Expiry>(kIncoming, EVENT_TIMER, kExpiry),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool EntityMSDSE::OnIdle_DetermineRequest(EventPtr& /*event*/) {
  attempts_ = 0;
  SendDetermination();
  return true;
}

bool EntityMSDSE::OnIdle_Determination(EventPtr& event) {
  if (!AcceptDetermination(BodyOf(event))) {
    Outgoing reject("response", "masterSlaveDeterminationReject");
    reject["cause"].Select("identicalNumbers");
    Send(std::move(reject));
  }
  return true;
}

bool EntityMSDSE::OnOutgoing_Ack(EventPtr& event) {
  status_ = GetDecision(BodyOf(event));
  SendAck();
  IndicateStatus(MSDSE_DETERMINE_CONFIRM);
  Enter(kIdle);
  return true;
}

bool EntityMSDSE::OnOutgoing_Determination(EventPtr& event) {
  return AcceptDetermination(BodyOf(event)) || OnOutgoing_Tie(event);
}

bool EntityMSDSE::OnOutgoing_Tie(EventPtr& /*event*/) {
  if (attempts_ >= n100_) {
    Fail(kTooManyTies);
    return true;
  }
  determinationNumber_ = RandomBelow(kNumberRange);
  SendDetermination();
  return true;
}

bool EntityMSDSE::OnOutgoing_Expiry(EventPtr& /*event*/) {
  Send({"indication", "masterSlaveDeterminationRelease"});
  Fail(kNoResponse);
  return true;
}

bool EntityMSDSE::OnIncoming_Ack(EventPtr& event) {
  if (GetDecision(BodyOf(event)) != status_) {
    Fail(kInconsistentDecision);
    return true;
  }
  IndicateStatus(MSDSE_DETERMINE_CONFIRM);
  Enter(kIdle);
  return true;
}

bool EntityMSDSE::OnIncoming_Determination(EventPtr& /*event*/) {
  Fail(kMisplacedDetermination);
  return true;
}

bool EntityMSDSE::OnIncoming_Reject(EventPtr& /*event*/) {
  Fail(kMisplacedReject);
  return true;
}

bool EntityMSDSE::OnIncoming_Expiry(EventPtr& /*event*/) {
  Fail(kNoResponse);
  return true;
}

bool EntityMSDSE::OnRelease(EventPtr& /*event*/) {
  Fail(kRemoteSeesNoResponse);
  return true;
}

MasterSlaveStatus EntityMSDSE::DetermineStatus(ASN1View determination) const {
  const uint32_t peerType = determination["terminalType"].GetInteger().value_or(0);
  if (peerType != terminalType_) {
    return peerType < terminalType_ ? kMaster : kSlave;
  }
  const uint32_t peerNumber = determination["statusDeterminationNumber"].GetInteger().value_or(0);
  const uint32_t difference = (peerNumber - determinationNumber_) % kNumberRange;
  if (difference == 0 || difference == kNumberRange / 2) {
    return kIndeterminate;
  }
  return difference < kNumberRange / 2 ? kMaster : kSlave;
}

bool EntityMSDSE::AcceptDetermination(ASN1View determination) {
  status_ = DetermineStatus(determination);
  if (status_ == kIndeterminate) {
    return false;
  }
  SendAck();
  IndicateStatus(MSDSE_DETERMINE_INDICATION);
  Await(kIncomingAwaitingResponse);
  return true;
}

void EntityMSDSE::SendDetermination() {
  ++attempts_;
  Outgoing determination("request", "masterSlaveDetermination");
  determination["terminalType"] = terminalType_;
  determination["statusDeterminationNumber"] = determinationNumber_;
  Send(std::move(determination));
  Await(kOutgoingAwaitingResponse);
}

void EntityMSDSE::SendAck() {
  Outgoing ack("response", "masterSlaveDeterminationAck");
  ack["decision"].Select(status_ == kMaster ? "slave" : "master");
  Send(std::move(ack));
}

void EntityMSDSE::IndicateStatus(H245PrimitiveCode code) {
  H245PrimitivePtr primitive = NewPrimitive(code);
  primitive->status = status_;
  Indicate(std::move(primitive));
}

void EntityMSDSE::Fail(H245Error error) {
  IndicateError(MSDSE_ERROR_INDICATION, error);
  Indicate(MSDSE_REJECT_INDICATION);
  Enter(kIdle);
}

}  // namespace velafon
