#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "asn1/codec/message_event.h"

namespace velafon {

/// The well-known UDP port on which a gatekeeper takes RAS messages.
inline constexpr uint32_t kGatekeeperRASPort = 1719;

/// The alternatives of RasMessage. Those of later H.225.0 versions have higher numbers.
enum class RASMessageType : uint32_t {
  kGatekeeperRequest,
  kGatekeeperConfirm,
  kGatekeeperReject,
  kRegistrationRequest,
  kRegistrationConfirm,
  kRegistrationReject,
  kUnregistrationRequest,
  kUnregistrationConfirm,
  kUnregistrationReject,
  kAdmissionRequest,
  kAdmissionConfirm,
  kAdmissionReject,
  kBandwidthRequest,
  kBandwidthConfirm,
  kBandwidthReject,
  kDisengageRequest,
  kDisengageConfirm,
  kDisengageReject,
  kLocationRequest,
  kLocationConfirm,
  kLocationReject,
  kInfoRequest,
  kInfoRequestResponse,
  kNonStandardMessage,
  kUnknownMessageResponse,
  kNone = 0xFFFF,
};

RASMessageType GetRASMessageType(ASN1View message);
std::optional<uint32_t> GetRASSeqNum(ASN1View message);

/// Whether a message of type `response` confirms or rejects one of type `request`.
bool IsRASResponseTo(RASMessageType request, RASMessageType response);
/// Whether a message of this type asks for an answer. Of these, a URQ, ARQ, BRQ, DRQ or LRQ can
/// name the endpoint that it is about.
bool IsRASRequest(RASMessageType type);

/// A RasMessage with its sender or destination. The event's code is its RASMessageType.
struct RASMessageEvent : ASN1MessageEvent {
  RASMessageEvent(ASN1ValuePtr message, IPAddressPort peerAddress)
      : ASN1MessageEvent(EVENT_RAS_MESSAGE, std::move(message), GetRASMessageType(message),
                         peerAddress) {}

  RASMessageType GetMessageType() const { return static_cast<RASMessageType>(GetCode()); }
};

}  // namespace velafon
