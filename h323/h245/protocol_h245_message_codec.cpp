#include "h323/h245/protocol_h245_message_codec.h"

#include <memory>
#include <utility>

#include "asn1/built_in_modules.h"
#include "h323/h245/message.h"

namespace velafon {
namespace {

constexpr MessageCodecFormat kFormat{.moduleName = kH245Module,
                                     .typeName = "MultimediaSystemControlMessage",
                                     .messageType = EVENT_H245_MESSAGE,
                                     .tpkt = true};

}  // namespace

ProtocolH245MessageCodec::ProtocolH245MessageCodec(std::string_view logSource, uint32_t logContext,
                                                   std::string name)
    : CProtocolPerMessageCodec(kFormat, logSource, logContext, std::move(name)) {}

EventPtr ProtocolH245MessageCodec::CreateMessageEvent(ASN1ValuePtr value) {
  return std::make_unique<H245MessageEvent>(std::move(value));
}

}  // namespace velafon
