#pragma once

#include "core/entity.h"

namespace velafon {

class CPacketSIP2;
class CProtocolSIPCore;
struct SIPStatus;

/// Takes the messages that the transactions pass up to the call or the registration they belong to.
class CEntitySIPCore final : public Entity {
 public:
  explicit CEntitySIPCore(CProtocolSIPCore& core);

  /// Answers a request that no call takes.
  static void Refuse(const CPacketSIP2& request, SIPStatus status);

 private:
  enum State : uint32_t { kNull = kFirstState };

  const StateTableEntry* GetStateTable() const override;

  /// Takes requests of every method.
  bool OnNull_INVITE(EventPtr& event);
  bool OnNull_IncomingResponse(EventPtr& event);

  CProtocolSIPCore& core_;
  uint32_t requestCount_ = 0;
};

}  // namespace velafon
