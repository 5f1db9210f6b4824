#include "h323/ras/protocol_ras_message_codec.h"

#include <memory>
#include <utility>

#include "asn1/built_in_modules.h"
#include "h323/ras/ras_message_event.h"

namespace velafon {
namespace {

constexpr MessageCodecFormat kFormat{
    .moduleName = kH225Module, .typeName = "RasMessage", .messageType = EVENT_RAS_MESSAGE};

}  // namespace

ProtocolRASMessageCodec::ProtocolRASMessageCodec(std::string name)
    : CProtocolPerMessageCodec(kFormat, "RAS", 0, std::move(name)) {}

EventPtr ProtocolRASMessageCodec::CreateMessageEvent(ASN1ValuePtr value) {
  return std::make_unique<RASMessageEvent>(std::move(value), GetReceivedPeer());
}

}  // namespace velafon
