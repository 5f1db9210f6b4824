/*
 * Converts between information elements and the values that the phone works with. The builders put
 * down the fixed leading octets and append the variable part; the readers undo this and turn a
 * missing or unusable element into a null, empty, marker or not valid result, so a caller need not
 * look for the element first. User information passes through PER in both directions, behind one
 * leading octet.
 */
#include "h323/q931/elements.h"

#include <algorithm>
#include <utility>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr std::string_view kUserInformationType = "H323-UserInformation";

/// Set in the last octet of a group (Q.931 clause 4.5.1).
constexpr uint8_t kExtensionBit = 0x80;

// These octets include the extension bit, so a Bearer capability goes out as 0x88, 0xC0, 0xA5.
constexpr uint8_t kUnrestrictedDigitalInformation = kExtensionBit | 0x08;
constexpr uint8_t kPacketMode = kExtensionBit | 0x40;
constexpr uint8_t kLayer1H221AndH242 = kExtensionBit | 0x25;
constexpr uint8_t kUnknownNumberOfIsdnPlan = kExtensionBit | 0x01;
constexpr uint8_t kItuCauseAtUser = kExtensionBit;
constexpr uint8_t kCauseSpareBit = 0x10;
constexpr uint8_t kCallStateMask = 0x3F;
constexpr uint8_t kX208UserInformation = 5;
constexpr size_t kMaxDisplayLength = 162;

Q931InformationElement CreateElement(uint8_t identifier, uint8_t firstOctet, ByteView rest) {
  Bytes content{firstOctet};
  AppendBytes(content, rest);
  return Q931InformationElement(identifier, std::move(content));
}

// A missing element and an empty one look the same to the caller. The view does not own its
// octets, so the message must outlive it.
ByteView GetContent(const Q931Message& message, uint8_t identifier) {
  const Q931InformationElement* element = message.FindElement(identifier);
  return element ? element->GetContent() : ByteView();
}

bool IsLatin1Control(char octet) {
  // The mask folds 0x80 to 0x9F onto 0x00 to 0x1F, so 0x85 counts as a control character, while
  // 0xA0 becomes a space and passes. 0x7F is not caught by the mask and rests on IsAsciiControl.
  constexpr char kLowSevenBits = 0x7F;
  return IsAsciiControl(octet) || (octet & kLowSevenBits) < ' ';
}

}  // namespace

Q931InformationElement CreateBearerCapabilityElement() {
  return Q931InformationElement(kBearerCapabilityElement,
                                {kUnrestrictedDigitalInformation, kPacketMode, kLayer1H221AndH242});
}

Q931InformationElement CreateDisplayElement(std::string_view text) {
  // Latin-1 takes one octet per character, so the limit on characters is also the limit on octets
  // sent.
  const std::string octets = ToLatin1(FirstCharacters(text, kMaxDisplayLength));
  return Q931InformationElement(kDisplayElement, ToBytes(AsBytes(octets)));
}

Q931InformationElement CreateCallingPartyNumberElement(std::string_view digits) {
  return CreateElement(kCallingPartyNumberElement, kUnknownNumberOfIsdnPlan,
                       AsBytes(ToLatin1(digits)));
}

Q931InformationElement CreateCalledPartyNumberElement(std::string_view digits) {
  return CreateElement(kCalledPartyNumberElement, kUnknownNumberOfIsdnPlan,
                       AsBytes(ToLatin1(digits)));
}

Q931InformationElement CreateKeypadElement(char key) {
  return Q931InformationElement(kKeypadElement, {static_cast<uint8_t>(key)});
}

Q931InformationElement CreateCauseElement(uint8_t cause) {
  // Cause 16 goes out as 0x80, 0x90.
  return Q931InformationElement(kCauseElement,
                                {kItuCauseAtUser, static_cast<uint8_t>(kExtensionBit | cause)});
}

Q931InformationElement CreateCallStateElement(uint32_t state) {
  return Q931InformationElement(kCallStateElement, {static_cast<uint8_t>(state & kCallStateMask)});
}

Q931InformationElement CreateUserUserElement(ASN1View userInformation) {
  // A failed encoding still yields an element, with the leading octet as its whole content.
  return CreateElement(kUserUserElement, kX208UserInformation,
                       EncodePer(userInformation).value_or(Bytes()));
}

ASN1ValuePtr CreateH323UserInformation(std::string_view alternative, ASN1ValuePtr body) {
  ASN1Builder information(kH225Module, kUserInformationType);
  information["h323-uu-pdu"]["h323-message-body"][alternative] = std::move(body);
  return information.Take();
}

ASN1View GetMessageBody(ASN1View userInformation) {
  return userInformation["h323-uu-pdu"]["h323-message-body"];
}

ASN1ValuePtr GetUserInformation(const Q931Message& message) {
  const ByteView content = GetContent(message, kUserUserElement);
  if (content.empty()) {
    return nullptr;
  }
  // Skips the octet that CreateUserUserElement puts ahead of the PER data. The check for empty
  // content keeps subspan within range.
  return DecodePer(kH225Module, kUserInformationType, content.subspan(1));
}

std::string GetDisplayText(const Q931Message& message) {
  // Many endpoints send the zero that ends their text in memory.
  constexpr std::string_view kTerminator("\0", 1);
  // The trailing zeros have to go before the replacement, which would turn them into dots: "Ann"
  // with a zero would show as "Ann.". The replacement in turn judges single octets, so it comes
  // before the conversion from Latin-1.
  std::string text(TrimRight(AsText(GetContent(message, kDisplayElement)), kTerminator));
  std::ranges::replace_if(text, IsLatin1Control, '.');
  return FromLatin1(text);
}

uint32_t GetCallState(const Q931Message& message) {
  const Q931InformationElement* element = message.FindElement(kCallStateElement);
  if (!element) {
    return kCallStateMissing;
  }
  if (element->GetLength() != 1) {
    return kCallStateMalformed;
  }
  // The octet is returned whole, and at no more than 255 it cannot collide with the two marker
  // values.
  return element->GetContent().front();
}

Q931Cause GetCause(const Q931Message& message) {
  const ByteView content = GetContent(message, kCauseElement);
  if (content.size() < 2) {
    return {};
  }
  // The extension bit must be set and the spare bit clear: 0x80 passes, 0x90 and 0x00 do not. The
  // octets are filled in either way.
  return {.valid = (content[0] & (kExtensionBit | kCauseSpareBit)) == kExtensionBit,
          .octet3 = content[0],
          .octet4 = content[1]};
}

}  // namespace velafon
