#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "asn1/view.h"
#include "core/event.h"

namespace velafon {

/// The service primitives of H.245's signalling entities (H.245 annex C). Requests and responses go
/// down to ProtocolH245; indications and confirms come up. The comments name the fields in use
/// besides `channel`, which all LCSE, RCC and B-LCSE primitives have.
enum H245PrimitiveCode : uint32_t {
  RTDSE_TRANSFER_REQUEST = 1,
  RTDSE_TRANSFER_CONFIRM = 2,  ///< delayMs
  RTDSE_EXPIRY_INDICATION = 3,

  MSDSE_DETERMINE_REQUEST = 16,
  MSDSE_DETERMINE_INDICATION = 17,  ///< status
  MSDSE_DETERMINE_CONFIRM = 18,     ///< status
  MSDSE_REJECT_INDICATION = 19,
  MSDSE_ERROR_INDICATION = 20,  ///< error

  LCSE_ESTABLISH_REQUEST = 32,     ///< first: forwardLogicalChannelParameters
  LCSE_ESTABLISH_INDICATION = 33,  ///< first: forwardLogicalChannelParameters
  LCSE_ESTABLISH_RESPONSE = 34,    ///< first: forwardMultiplexAckParameters
  LCSE_ESTABLISH_CONFIRM = 35,     ///< first: the OpenLogicalChannelAck
  LCSE_RELEASE_REQUEST = 36,       ///< first: the cause, to refuse an incoming channel
  LCSE_RELEASE_INDICATION = 37,    ///< source; first: the peer's cause, if any
  LCSE_RELEASE_CONFIRM = 38,
  LCSE_ERROR_INDICATION = 39,  ///< error

  RCC_CLOSE_REQUEST = 48,
  RCC_CLOSE_INDICATION = 49,
  RCC_CLOSE_RESPONSE = 50,
  RCC_CLOSE_CONFIRM = 51,
  RCC_REJECT_REQUEST = 52,     ///< first: the cause
  RCC_REJECT_INDICATION = 53,  ///< source; first: the peer's cause, if any

  BLCSE_ESTABLISH_REQUEST = 64,     ///< No entity takes it: the phone opens no such channels.
  BLCSE_ESTABLISH_INDICATION = 65,  ///< first, second: forward and reverse parameters
  BLCSE_ESTABLISH_RESPONSE = 66,    ///< first: reverseLogicalChannelParameters
  BLCSE_ESTABLISH_CONFIRM = 67,
  BLCSE_RELEASE_REQUEST = 68,     ///< first: the cause, if any
  BLCSE_RELEASE_INDICATION = 69,  ///< source
  BLCSE_RELEASE_CONFIRM = 70,
  BLCSE_ERROR_INDICATION = 71,  ///< error

  /// first, second, third: multiplexCapability, capabilityTable, capabilityDescriptors
  CESE_TRANSFER_REQUEST = 144,
  CESE_TRANSFER_INDICATION = 145,  ///< The same.
  CESE_TRANSFER_RESPONSE = 146,
  CESE_TRANSFER_CONFIRM = 147,
  CESE_REJECT_REQUEST = 148,     ///< first: the cause
  CESE_REJECT_INDICATION = 149,  ///< source; first: the peer's cause, if any
};

enum class MasterSlaveStatus : uint32_t { kMaster, kSlave, kIndeterminate };

/// Who ended a procedure: the remote user, or an entity after a timeout or a misplaced message.
enum class H245Source : uint32_t { kUser, kProtocol };

/// Which way a channel's media flow: an outgoing channel is one that this endpoint opens.
enum class ChannelDirection { kIncoming, kOutgoing };

/// Each side numbers the channels that it opens, so a number alone names no channel.
struct LogicalChannelId {
  uint32_t number = 0;
  ChannelDirection direction = ChannelDirection::kIncoming;

  bool operator==(const LogicalChannelId&) const = default;
};

/// The letters by which H.245 lists the errors of each entity.
enum H245ErrorCode : uint32_t {
  kH245ErrorA,
  kH245ErrorB,
  kH245ErrorC,
  kH245ErrorD,
  kH245ErrorE,
  kH245ErrorF
};

struct H245Error {
  H245ErrorCode code = kH245ErrorA;
  std::string_view text;  ///< A literal.
};

/// One primitive between a call and its ProtocolH245.
struct H245PrimitiveEvent : Event {
  explicit H245PrimitiveEvent(H245PrimitiveCode code) : Event(EVENT_H245_PRIMITIVE, code) {}
  H245PrimitiveEvent(H245PrimitiveCode code, LogicalChannelId id, ASN1ValuePtr value = nullptr)
      : Event(EVENT_H245_PRIMITIVE, code), first(std::move(value)), channel(id) {}

  ASN1ValuePtr first;
  ASN1ValuePtr second;
  ASN1ValuePtr third;
  LogicalChannelId channel;
  H245Source source = H245Source::kUser;
  MasterSlaveStatus status = MasterSlaveStatus::kIndeterminate;
  uint32_t delayMs = 0;
  H245Error error;
};

using H245PrimitivePtr = std::unique_ptr<H245PrimitiveEvent>;

}  // namespace velafon
