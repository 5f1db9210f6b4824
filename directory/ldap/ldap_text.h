#pragma once

// Text as LDAP version 2 carries it: in Latin-1, with "?" for each character that Latin-1 lacks.

#include <string>
#include <string_view>

#include "asn1/view.h"
#include "platform/bytes.h"

namespace velafon {

Bytes TextToOctetString(std::string_view text);

/// Zeros at the end are dropped, since some servers send the terminator; other control characters
/// become ".".
std::string OctetStringToText(ByteView octets);

/// A value of a string type of the LDAP module, such as "LDAPDN". Null if there is no such type.
ASN1ValuePtr MakeLDAPString(std::string_view typeName, std::string_view text);

/// A value as it may stand in a distinguished name (RFC 2253 section 2.4).
std::string EscapeNameValue(std::string_view value);

/// A value as it may stand in the text of a filter (RFC 2254 section 4), where it matches only
/// itself.
std::string EscapeFilterValue(std::string_view value);

/// The characters at which LDAPFilterReader ends a value.
inline constexpr std::string_view kFilterDelimiters = "<>=:*)~";

}  // namespace velafon
