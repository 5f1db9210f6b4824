#pragma once

// Builders of the information elements that the phone sends, and readers of those that it acts on.
// A reader looks at the first element of its kind. Texts are Latin-1 on the wire.

#include <cstdint>
#include <string>
#include <string_view>

#include "asn1/view.h"
#include "h323/q931/call_state.h"
#include "h323/q931/cause.h"
#include "h323/q931/message.h"

namespace velafon {

Q931InformationElement CreateBearerCapabilityElement();
Q931InformationElement CreateDisplayElement(std::string_view text);
Q931InformationElement CreateCallingPartyNumberElement(std::string_view digits);
Q931InformationElement CreateCalledPartyNumberElement(std::string_view digits);
Q931InformationElement CreateKeypadElement(char key);
Q931InformationElement CreateCauseElement(uint8_t cause);
Q931InformationElement CreateCallStateElement(uint32_t state);
/// Carries an H323-UserInformation, or nothing if that cannot be encoded.
Q931InformationElement CreateUserUserElement(ASN1View userInformation);

/// An H323-UserInformation whose message body is the alternative of that name, such as "setup".
ASN1ValuePtr CreateH323UserInformation(std::string_view alternative, ASN1ValuePtr body);
/// The CHOICE of message bodies in it: `GetMessageBody(information)["setup"]["sourceInfo"]`.
ASN1View GetMessageBody(ASN1View userInformation);

/// The H323-UserInformation; null if there is none or it cannot be decoded.
ASN1ValuePtr GetUserInformation(const Q931Message& message);
/// Empty without the element. Control characters show as ".".
std::string GetDisplayText(const Q931Message& message);
/// The element's octet, `kCallStateMissing` or `kCallStateMalformed`.
uint32_t GetCallState(const Q931Message& message);
/// Not valid without the element.
Q931Cause GetCause(const Q931Message& message);

}  // namespace velafon
