#pragma once

#include <cstdint>

#include "h323/h245/h245_entity.h"

namespace velafon {

/// Settles with the peer which side is master (H.245 clause C.2): the higher terminal type, or
/// between equals a comparison of random numbers, drawn again after a tie.
class EntityMSDSE : public H245Entity {
 public:
  /// `n100` is the number of determinations after which ties are given up.
  EntityMSDSE(Protocol& protocol, uint8_t terminalType, uint32_t t106, uint32_t n100);

 private:
  enum State : uint32_t {
    kIdle = kFirstState,
    kOutgoingAwaitingResponse,
    kIncomingAwaitingResponse
  };

  const StateTableEntry* GetStateTable() const override;

  bool OnIdle_DetermineRequest(EventPtr& event);
  bool OnIdle_Determination(EventPtr& event);
  bool OnOutgoing_Ack(EventPtr& event);
  bool OnOutgoing_Determination(EventPtr& event);
  bool OnOutgoing_Tie(EventPtr& event);
  bool OnOutgoing_Expiry(EventPtr& event);
  bool OnIncoming_Ack(EventPtr& event);
  bool OnIncoming_Determination(EventPtr& event);
  bool OnIncoming_Reject(EventPtr& event);
  bool OnIncoming_Expiry(EventPtr& event);
  bool OnRelease(EventPtr& event);

  MasterSlaveStatus DetermineStatus(ASN1View determination) const;
  /// False, doing nothing, after a tie.
  bool AcceptDetermination(ASN1View determination);
  void SendDetermination();
  void SendAck();
  void IndicateStatus(H245PrimitiveCode code);
  void Fail(H245Error error);

  uint8_t terminalType_;
  uint32_t n100_;
  uint32_t determinationNumber_;
  uint32_t attempts_ = 0;
  MasterSlaveStatus status_ = MasterSlaveStatus::kIndeterminate;
};

}  // namespace velafon
