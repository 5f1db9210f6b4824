#include "h323/h245/h245_entity.h"

#include <memory>
#include <utility>

#include "asn1/built_in_modules.h"
#include "core/protocol.h"

namespace velafon {

H245Entity::Outgoing::Outgoing(std::string_view kind, std::string_view name)
    : message_(kH245Module, "MultimediaSystemControlMessage"), body_(message_[kind][name]) {}

H245Entity::H245Entity(Protocol& protocol, H245EntityKind kind, Code state, uint32_t timeoutMs)
    : Entity(protocol, state, {kPrimitive, kMessage}), timeoutMs_(timeoutMs) {
  SetKind(kind);
}

ASN1View H245Entity::BodyOf(const EventPtr& message) {
  return message->As<H245MessageEvent>().GetBody();
}

uint32_t H245Entity::SequenceNumberOf(const EventPtr& message) {
  return BodyOf(message)["sequenceNumber"].GetInteger().value_or(0);
}

H245PrimitiveEvent& H245Entity::PrimitiveOf(EventPtr& event) {
  return event->As<H245PrimitiveEvent>();
}

void H245Entity::Send(Outgoing message) {
  GetProtocol().SendDown(std::make_unique<H245MessageEvent>(message.Take()));
}

void H245Entity::Indicate(H245PrimitivePtr primitive) {
  GetProtocol().SendUp(std::move(primitive));
}

void H245Entity::IndicateError(H245PrimitiveCode code, H245Error error) {
  H245PrimitivePtr indication = NewPrimitive(code);
  indication->error = error;
  Indicate(std::move(indication));
}

void H245Entity::IndicateEnd(H245PrimitiveCode code, H245Source source, ASN1View cause) {
  H245PrimitivePtr indication = NewPrimitive(code);
  indication->source = source;
  indication->first = cause.Clone();
  Indicate(std::move(indication));
}

H245PrimitivePtr H245Entity::NewPrimitive(H245PrimitiveCode code) const {
  return std::make_unique<H245PrimitiveEvent>(code);
}

void H245Entity::Enter(Code state) {
  timer_.Stop();
  SetState(state);
}

void H245Entity::Await(Code state) {
  SetState(state);
  timer_.Start(timeoutMs_);
}

}  // namespace velafon
