#include "h323/h245/message.h"

#include <utility>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"

namespace velafon {
namespace {

uint32_t GetMessageCode(ASN1View message) {
  constexpr uint32_t kFirstCodes[] = {kH245FirstRequest, kH245FirstResponse, kH245FirstCommand,
                                      kH245FirstIndication};
  const int kind = message.GetSelectedIndex();
  if (kind >= std::ssize(kFirstCodes)) {
    return kH245UnknownKind;
  }
  const int index = message.GetSelected().GetSelectedIndex();
  if (index == kASN1NoIndex) {
    return kH245NoMessage;
  }
  return kFirstCodes[kind] + static_cast<uint32_t>(index);
}

}  // namespace

H245MessageEvent::H245MessageEvent(ASN1ValuePtr message)
    : ASN1MessageEvent(EVENT_H245_MESSAGE, std::move(message), GetMessageCode(message)) {}

ASN1ValuePtr CreateH245Message(std::string_view kind, std::string_view name, ASN1ValuePtr body) {
  ASN1Builder message(kH245Module, "MultimediaSystemControlMessage");
  message[kind][name] = std::move(body);
  return message.Take();
}

ASN1ValuePtr CreateEndSessionCommand() {
  ASN1Builder command(kH245Module, "EndSessionCommand");
  command.Select("disconnect");
  return CreateH245Message("command", "endSessionCommand", command.Take());
}

ASN1ValuePtr CreateOpenLogicalChannelRejectCause(std::string_view cause) {
  ASN1Builder value(kH245Module, "OpenLogicalChannelReject.cause");
  value.Select(cause);
  return value.Take();
}

ASN1ValuePtr CreateOpenLogicalChannelReject(uint32_t channelNumber, std::string_view cause) {
  ASN1Builder reject(kH245Module, "OpenLogicalChannelReject");
  reject["forwardLogicalChannelNumber"] = channelNumber;
  reject["cause"].Select(cause);
  return reject.Take();
}

}  // namespace velafon
