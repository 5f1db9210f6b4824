/*
 * Parses Q.931 messages from octets, writes them back and prints them. The first octet selects the
 * parser: call control messages are read in full with their elements, while other protocols leave
 * little more than the discriminator. Encoding writes the header and then the elements in their
 * stored order. Lookup and replacement by identifier work on the first match, and the dump relies
 * on the same idea when it explains an element.
 */
#include "h323/q931/message.h"

#include <algorithm>
#include <bitset>
#include <utility>

#include "core/log.h"
#include "h323/q931/elements.h"

namespace velafon {
namespace {

constexpr uint8_t kMaintenanceDiscriminator = 3;
constexpr size_t kMaintenanceHeaderSize = 4;
constexpr uint8_t kCallReferenceLengthMask = 0x0F;

/// What the first element with that identifier means, for those that a dump explains.
std::string Explain(const Q931Message& message, uint8_t identifier) {
  if (identifier == kUserUserElement) {
    const ASN1ValuePtr information = GetUserInformation(message);
    return information ? ASN1View(information).Print()
                       : "Error: failed to decode \"H323-UserInformation\"";
  }
  if (identifier == kCauseElement) {
    const Q931Cause cause = GetCause(message);
    return cause.valid ? "  " + CauseToText(cause) : "";
  }
  return identifier == kCallStateElement ? "  Call State: " + CallStateName(GetCallState(message))
                                         : "";
}

}  // namespace

Q931MessagePtr Q931Message::Decode(ByteView octets) {
  if (octets.empty()) {
    return nullptr;
  }
  return octets.front() == kQ931ProtocolDiscriminator ? DecodeCallControl(octets)
                                                      : DecodeOtherProtocol(octets);
}

Q931MessagePtr Q931Message::DecodeCallControl(ByteView octets) {
  constexpr size_t kReferenceOffset = 2;
  // The first test makes octets[1] readable, the second demands a message type after the
  // reference. With a reference of 2 octets the type is at offset 4, so 4 octets are refused and 5
  // are enough.
  if (octets.size() < kReferenceOffset || octets.size() <= kReferenceOffset + octets[1]) {
    return nullptr;
  }
  const uint8_t referenceLength = octets[1];
  uint32_t reference = 0;
  // The value has 32 bits, so of a longer reference only the last four octets remain in it. The
  // length is stored separately because the value does not show it: 0x00 0x05 and 0x05 both give
  // 5.
  for (const uint8_t octet : octets.subspan(kReferenceOffset, referenceLength)) {
    reference = reference << 8 | octet;
  }
  const size_t typeOffset = kReferenceOffset + referenceLength;
  auto message = std::make_unique<Q931Message>(octets[typeOffset], reference);
  message->callReferenceLength_ = referenceLength;
  ByteView rest = octets.subspan(typeOffset + 1);
  // Decoding stops at the end or at an element that is cut short, which stays in the rest. The
  // elements before it are kept, and the message is marked instead of being refused.
  while (std::optional<Q931InformationElement> element = Q931InformationElement::Decode(rest)) {
    message->AddElement(std::move(*element));
  }
  message->cutShort_ = !rest.empty();
  return message;
}

Q931MessagePtr Q931Message::DecodeOtherProtocol(ByteView octets) {
  // Only the maintenance protocol needs a full header here. For any other discriminator one octet
  // is enough, and Decode has already ruled out empty input.
  const bool maintenance = octets.front() == kMaintenanceDiscriminator;
  if (maintenance && octets.size() < kMaintenanceHeaderSize) {
    return nullptr;
  }
  // The message type is 0. A maintenance message hands over its fourth octet as the call
  // reference, others get 0.
  auto message =
      std::make_unique<Q931Message>(0, maintenance ? octets[kMaintenanceHeaderSize - 1] : 0);
  message->discriminator_ = octets.front();
  message->callReferenceLength_ = 1;
  return message;
}

Bytes Q931Message::Encode() const {
  // The mask keeps the length within 0 to 15, and the loop below uses the masked value too, so the
  // length octet always agrees with the number of reference octets that follow.
  const uint8_t referenceLength = callReferenceLength_ & kCallReferenceLengthMask;
  Bytes octets{discriminator_, referenceLength};
  for (size_t left = referenceLength; left > 0; --left) {
    // Shifting by the full width of the value or more would be undefined, so positions beyond it
    // are filled with 0. Length 2 with reference 0x8005 writes 0x80, then 0x05.
    const bool inValue = left <= sizeof(callReference_);
    octets.push_back(static_cast<uint8_t>(inValue ? callReference_ >> 8 * (left - 1) : 0));
  }
  octets.push_back(GetMessageType());
  for (const Q931InformationElement& element : elements_) {
    element.Encode(octets);
  }
  return octets;
}

// Returns 0 and leaves the buffer untouched if the message does not fit. That cannot be confused
// with a success, since even a message without reference and elements takes 3 octets.
size_t Q931Message::EncodeTo(std::span<uint8_t> buffer) const {
  const Bytes octets = Encode();
  if (octets.size() > buffer.size()) {
    return 0;
  }
  std::ranges::copy(octets, buffer.begin());
  return octets.size();
}

void Q931Message::Dump(LogStream& log) const {
  log << "Q.931 message" << NewLine;
  log << "  protocolDiscriminator = " << discriminator_ << NewLine;
  log << "  CRV length            = " << callReferenceLength_ << NewLine;
  log << Format("  CRV                   = %lu (0x%04x)", callReference_, callReference_)
      << NewLine;
  log << "  MessageType           = " << GetMessageType();
  if (const std::string name = MessageTypeName(GetMessageType()); !name.empty()) {
    log << " (" << name << ")";
  }
  log << NewLine << "  Number of IEs         = " << elements_.size() << NewLine;
  // One bit for each possible identifier. Explain describes the first element of a kind, so
  // repeating its text under a later duplicate would attribute it to the wrong element.
  std::bitset<UINT8_MAX + 1> explained;
  for (const Q931InformationElement& element : elements_) {
    element.Dump(log);
    const uint8_t identifier = element.GetIdentifier();
    const std::string explanation = explained[identifier] ? "" : Explain(*this, identifier);
    explained.set(identifier);
    if (!explanation.empty()) {
      log << explanation << NewLine;
    }
  }
}

// The pointer leads into this message's own list, so do not hold it across a change to the
// elements.
const Q931InformationElement* Q931Message::FindElement(uint8_t identifier) const {
  const auto found =
      std::ranges::find(elements_, identifier, &Q931InformationElement::GetIdentifier);
  return found == elements_.end() ? nullptr : &*found;
}

// The new element takes the place of the first match, so the order stays and later duplicates
// remain. Without a match nothing is added and the result is false.
bool Q931Message::ReplaceElement(uint8_t identifier, Q931InformationElement element) {
  const auto found =
      std::ranges::find(elements_, identifier, &Q931InformationElement::GetIdentifier);
  if (found == elements_.end()) {
    return false;
  }
  *found = std::move(element);
  return true;
}

}  // namespace velafon
