#pragma once

#include <string>

#include "core/protocol.h"
#include "h323/q931/entity_q931_call_control.h"

namespace velafon {

/// The Q.931 layer of one call, between the call and ProtocolH225MessageCodec. It handles each
/// event as it is posted, so it needs no driver; what its entity does not take passes through.
class ProtocolQ931 : public Protocol {
 public:
  explicit ProtocolQ931(std::string name = "ProtocolQ931");

  Q931CallState GetCallState() const { return callControl_.GetCallState(); }
  /// Goes back to the state Null and forgets waiting events.
  void Reset();

 private:
  void OnQueueChanged(EventQueue& /*queue*/) override { Step(); }

  EntityQ931CallControl& callControl_;
};

}  // namespace velafon
