/*
 * Writes an entry as one line: the name, then for each attribute "; ", its type, ":" and its
 * values. The sources are an entry read from octets, a decoded LDAPMessage and an ILS entry. The
 * tests compare these lines as plain strings, so the separators and the order must stay the same
 * in every function here.
 */
#include "tests/directory/support/listing_entries.h"

#include "asn1/values/character_string.h"
#include "core/format.h"
#include "platform/bytes.h"

namespace velafon::test {
namespace {

// The size counts what the eye may miss: "ann" gives "ann"(3), and an empty text still shows, with
// (0).
std::string Quoted(const std::string& text) {
  return Format("\"%s\"(%u)", text, text.size());
}

/// An attribute's type or value: zeros at its end dropped, other control characters as ".".
std::string ValueText(ASN1View value) {
  // With nothing but zeros, or no characters, find_last_not_of gives npos, and npos + 1 wraps to
  // 0, so the text is empty. For "a" and a zero it gives 0, so one character stays. Zeros before
  // the last other character are kept.
  const std::u32string_view codes = value.GetChars();
  return ASN1KnownMultiplierCharacterString::CodesToText(
      codes.substr(0, codes.find_last_not_of(U'\0') + 1));
}

}  // namespace

std::string DescribeReadEntry(const LDAPSearchEntry& entry) {
  return Format("#%u ", entry.GetMessageID()) + DescribeListedEntry(ILSSearchResultEntry(entry));
}

std::string DescribeDecodedEntry(ASN1View message, bool withNumber) {
  const ASN1View entry = message["protocolOp"]["searchResEntry"];
  std::string text =
      withNumber ? Format("#%u ", message["messageID"].GetInteger().value_or(0)) : std::string();
  text += Quoted(entry["objectName"].GetText());
  for (const ASN1View attribute : entry["attributes"].GetElements()) {
    text += "; " + Quoted(ValueText(attribute["type"])) + ":";
    for (const ASN1View value : attribute["vals"].GetElements()) {
      text += " " + Quoted(ValueText(value));
    }
  }
  return text;
}

std::string DescribeListedEntry(const ILSSearchResultEntry& entry) {
  std::string text = Quoted(entry.GetDistinguishedName());
  for (const ILSAttribute& attribute : entry.GetAttributeList().GetAttributes()) {
    text += "; " + Quoted(attribute.GetName()) + ":";
    for (const std::string& value : attribute.GetValues()) {
      text += " " + Quoted(value);
    }
  }
  return text;
}

// Nothing is trimmed or replaced here, so a terminator that ValueText drops still shows as a final
// 00.
std::string DescribeEntryOctets(const LDAPSearchEntry& entry) {
  std::string text = ToHex(entry.GetObjectName());
  for (size_t attribute = 0; attribute < entry.GetAttributeCount(); ++attribute) {
    text += "; " + ToHex(entry.GetType(attribute)) + ":";
    for (size_t value = 0; value < entry.GetValueCount(attribute); ++value) {
      text += " " + ToHex(entry.GetValue(attribute, value));
    }
  }
  return text;
}

std::string DescribeEntryOctets(ASN1View message) {
  const ASN1View entry = message["protocolOp"]["searchResEntry"];
  std::string text = ToHex(entry["objectName"].GetOctets());
  for (const ASN1View attribute : entry["attributes"].GetElements()) {
    text += "; " + ToHex(attribute["type"].GetOctets()) + ":";
    for (const ASN1View value : attribute["vals"].GetElements()) {
      text += " " + ToHex(value.GetOctets());
    }
  }
  return text;
}

}  // namespace velafon::test
