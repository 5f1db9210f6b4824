#pragma once

#include <cstdint>
#include <string_view>

#include "asn1/builder.h"
#include "core/entity.h"
#include "core/entity_timer.h"
#include "h323/h245/message.h"
#include "h323/h245/primitive.h"

namespace velafon {

enum class H245EntityKind : uint32_t {
  kRTDSE = 0,
  kLCSEIncoming = 1,
  kLCSEOutgoing = 2,
  kBLCSEIncoming = 3,
  kRCCIncoming = 5,
  kRCCOutgoing = 6,
  kCESEIncoming = 7,
  kCESEOutgoing = 8,
  kMSDSE = 9,
};

/// What the signalling entities inside ProtocolH245 share: they take primitives and messages, send
/// primitives up and messages down, and have at most one timer.
class H245Entity : public Entity {
 protected:
  static constexpr EventType kPrimitive = EVENT_H245_PRIMITIVE;
  static constexpr EventType kMessage = EVENT_H245_MESSAGE;
  static constexpr uint32_t kExpiry = 1;

  /// A message to be sent. The components of its body are filled by assignment.
  class Outgoing {
   public:
    /// `kind` and `name` are as for CreateH245Message.
    Outgoing(std::string_view kind, std::string_view name);

    ASN1Slot operator[](std::string_view component) const { return body_[component]; }
    ASN1ValuePtr Take() { return message_.Take(); }

   private:
    ASN1Builder message_;
    ASN1Slot body_;
  };

  H245Entity(Protocol& protocol, H245EntityKind kind, Code state, uint32_t timeoutMs = 0);

  static ASN1View BodyOf(const EventPtr& message);
  static uint32_t SequenceNumberOf(const EventPtr& message);
  static H245PrimitiveEvent& PrimitiveOf(EventPtr& event);

  void Send(Outgoing message);
  void Indicate(H245PrimitivePtr primitive);
  void Indicate(H245PrimitiveCode code) { Indicate(NewPrimitive(code)); }
  void IndicateError(H245PrimitiveCode code, H245Error error);
  /// Reports that the peer, or a timeout, has ended a procedure.
  void IndicateEnd(H245PrimitiveCode code, H245Source source, ASN1View cause = {});
  virtual H245PrimitivePtr NewPrimitive(H245PrimitiveCode code) const;

  /// Enters a state in which the timer is stopped.
  void Enter(Code state);
  /// Enters a state that waits for the peer, with the timer started afresh.
  void Await(Code state);

 private:
  uint32_t timeoutMs_;
  EntityTimer timer_{*this, kExpiry};
};

}  // namespace velafon
