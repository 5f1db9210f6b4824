#include "h323/h245/protocol_h245_message_codec.h"

#include <cerrno>
#include <memory>
#include <utility>

#include "asn1/built_in_modules.h"
#include "core/tcp_event.h"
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

// Nothing after a frame whose length cannot be taken can be read, so the connection is lost, as the
// call-signalling connection is on the same fault.
void ProtocolH245MessageCodec::OnFramingLost() {
  auto error = std::make_unique<TCPErrorEvent>(EPROTO);
  error->SetTag(GetReceivedTag());
  SendUp(std::move(error));
}

}  // namespace velafon
