/*
 * Converts between program text and the octets of LDAP strings, and escapes values for names and
 * filters. The two escaping functions follow different rules and cannot stand in for each other: a
 * name mostly puts a backslash before the character, a filter replaces it by its hexadecimal code.
 */
#include "directory/ldap/ldap_text.h"

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/values/character_string.h"
#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

std::string HexPair(char c) {
  return Format("\\%02X", static_cast<uint8_t>(c));
}

bool IsOneOf(char c, std::string_view characters) {
  return characters.find(c) != std::string_view::npos;
}

}  // namespace

Bytes TextToOctetString(std::string_view text) {
  return ToBytes(AsBytes(ToLatin1(text)));
}

// In one pass, since a listing reads many of them.
std::string OctetStringToText(ByteView octets) {
  while (!octets.empty() && octets.back() == 0) {
    octets = octets.first(octets.size() - 1);
  }
  return ASN1KnownMultiplierCharacterString::OctetsToText(octets);
}

ASN1ValuePtr MakeLDAPString(std::string_view typeName, std::string_view text) {
  ASN1Builder value(kLDAPModule, typeName);
  value = ByteView(TextToOctetString(text));
  return value.Take();
}

std::string EscapeNameValue(std::string_view value) {
  std::string escaped;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (IsAsciiControl(c)) {
      escaped += HexPair(c);
      continue;
    }
    if (IsOneOf(c, ",+\"\\<>;") || (i == 0 && IsOneOf(c, "# ")) ||
        (i + 1 == value.size() && c == ' ')) {
      escaped += '\\';
    }
    escaped += c;
  }
  return escaped;
}

std::string EscapeFilterValue(std::string_view value) {
  std::string escaped;
  for (const char c : value) {
    // Takes in every character at which the filter reader would end a value, so "(a*)" becomes
    // "\28a\2A\29".
    if (IsAsciiControl(c) || IsOneOf(c, "\\(") || IsOneOf(c, kFilterDelimiters)) {
      escaped += HexPair(c);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace velafon
