#pragma once

#include <cstdint>
#include <string_view>

#include "asn1/codec/message_event.h"

namespace velafon {

/// The event code of an H.245 message: the first code of its kind plus its index within that kind.
enum H245MessageCode : uint32_t {
  kH245NoMessage = 0,
  kH245UnknownKind = 1,

  kH245FirstRequest = 256,
  kMasterSlaveDetermination = 257,
  kTerminalCapabilitySet = 258,
  kOpenLogicalChannel = 259,
  kCloseLogicalChannel = 260,
  kRequestChannelClose = 261,
  kRoundTripDelayRequest = 265,

  kH245FirstResponse = 512,
  kMasterSlaveDeterminationAck = 513,
  kMasterSlaveDeterminationReject = 514,
  kTerminalCapabilitySetAck = 515,
  kTerminalCapabilitySetReject = 516,
  kOpenLogicalChannelAck = 517,
  kOpenLogicalChannelReject = 518,
  kCloseLogicalChannelAck = 519,
  kRequestChannelCloseAck = 520,
  kRequestChannelCloseReject = 521,
  kRoundTripDelayResponse = 528,

  kH245FirstCommand = 768,
  kEndSessionCommand = 773,

  kH245FirstIndication = 1024,
  kMasterSlaveDeterminationRelease = 1026,
  kTerminalCapabilitySetRelease = 1027,
  kOpenLogicalChannelConfirm = 1028,
  kRequestChannelCloseRelease = 1029,
};

/// One MultimediaSystemControlMessage on its way through a call's H.245 layers.
struct H245MessageEvent : ASN1MessageEvent {
  explicit H245MessageEvent(ASN1ValuePtr message);

  /// What is inside the two levels of CHOICE, such as the OpenLogicalChannel.
  ASN1View GetBody() const { return View().GetSelected().GetSelected(); }
};

/// `kind` is "request", "response", "command" or "indication"; `name` is one of its alternatives.
ASN1ValuePtr CreateH245Message(std::string_view kind, std::string_view name, ASN1ValuePtr body);
ASN1ValuePtr CreateEndSessionCommand();

/// `cause` is the name of an alternative, such as "dataTypeNotSupported".
ASN1ValuePtr CreateOpenLogicalChannelRejectCause(std::string_view cause);
ASN1ValuePtr CreateOpenLogicalChannelReject(uint32_t channelNumber, std::string_view cause);

}  // namespace velafon
