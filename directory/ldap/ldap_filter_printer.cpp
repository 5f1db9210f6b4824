/*
 * Turns a decoded LDAP search filter back into its parenthesised text. PrintLDAPFilter finds the
 * selected alternative in kForms and wraps what that row's function returns in one pair of
 * parentheses; the list and not forms call PrintLDAPFilter again for the filters inside them.
 * Absent values and unknown alternatives show up as marks in angle brackets instead of stopping
 * the output.
 */
#include "directory/ldap/ldap_filter_printer.h"

#include <string_view>

#include "core/format.h"
#include "directory/ldap/ldap_text.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr char kAbsent[] = "<NULL>";
constexpr char32_t kNoBreakSpace = 0xA0;  // The first printable character after "~".
constexpr char32_t kLastOfLatin1 = 0xFF;

// An absent value prints as the mark, while a present but empty one prints as nothing.
std::string PrintString(ASN1View value) {
  if (!value) {
    return kAbsent;
  }
  std::string text;
  for (const char32_t code : value.GetChars()) {
    if (code > kLastOfLatin1) {
      text += Format("<code %lu>", code);
    } else if (code > '~' && code < kNoBreakSpace) {
      // 0x7F to 0x9F are written as an escape: 0x85 becomes \85, which the reader turns back into
      // that one octet.
      text += Format("\\%02X", code);
    } else {
      text += EscapeFilterValue(FromLatin1(std::string(1, static_cast<char>(code))));
    }
  }
  return text;
}

// No separator is needed, because each filter brings its own parentheses.
std::string PrintList(ASN1View list) {
  std::string text;
  for (const ASN1View filter : list.GetElements()) {
    text += PrintLDAPFilter(filter);
  }
  return text;
}

std::string PrintAssertion(ASN1View assertion, const char* relation) {
  return PrintString(assertion["attributeDesc"]) + relation +
         PrintString(assertion["assertionValue"]);
}

std::string PrintEnds(ASN1View parts, std::string_view end) {
  std::string text;
  int count = 0;
  for (const ASN1View part : parts.GetElements()) {
    if (part[end]) {
      // A second part of the same kind is kept but marked: initials a and b give a<Duplicate
      // initial!!!>b.
      text += (count++ > 0 ? Format("<Duplicate %s!!!>", end) : "") + PrintString(part[end]);
    }
  }
  return text;
}

// Goes over the parts three times, so the initial part comes first and the final one last,
// whatever their order in the list. Initial a, any b and final c give a*b*c, and any b alone gives
// *b*.
std::string PrintSubstrings(ASN1View filter) {
  const ASN1View parts = filter["substrings"];
  std::string text = PrintString(filter["type"]) + "=";
  if (!parts) {
    return text + kAbsent;
  }
  text += PrintEnds(parts, "initial") + "*";
  for (const ASN1View part : parts.GetElements()) {
    if (part["any"]) {
      text += PrintString(part["any"]) + "*";
    } else if (!part.GetSelected()) {
      text += "NULL";
    }
  }
  return text + PrintEnds(parts, "final");
}

// Each piece brings the colon after it: type cn, dnAttributes and rule r with value v give
// cn:dn:r:=v, and r without a type gives :r:=v.
std::string PrintExtensibleMatch(ASN1View match) {
  std::string text = (match["type"] ? PrintString(match["type"]) : "") + ":";
  if (match["dnAttributes"].IsTrue()) {
    text += "dn:";
  }
  if (match["matchingRule"]) {
    text += PrintString(match["matchingRule"]) + ":";
  }
  return text + "=" + PrintString(match["matchValue"]);
}

struct Form {
  std::string_view alternative;
  std::string (*print)(ASN1View);
};

constexpr Form kForms[] = {
    {"and", [](ASN1View list) { return "&" + PrintList(list); }},
    {"or", [](ASN1View list) { return "|" + PrintList(list); }},
    {"not", [](ASN1View inner) { return "!" + PrintLDAPFilter(inner); }},
    {"equalityMatch", [](ASN1View assertion) { return PrintAssertion(assertion, "="); }},
    {"greaterOrEqual", [](ASN1View assertion) { return PrintAssertion(assertion, ">="); }},
    {"lessOrEqual", [](ASN1View assertion) { return PrintAssertion(assertion, "<="); }},
    {"approxMatch", [](ASN1View assertion) { return PrintAssertion(assertion, "~="); }},
    {"present", [](ASN1View attribute) { return PrintString(attribute) + "=*"; }},
    {"substrings", PrintSubstrings},
    {"extensibleMatch", PrintExtensibleMatch},
};

}  // namespace

std::string PrintLDAPFilter(ASN1View filter) {
  if (!filter) {
    return kAbsent;
  }
  for (const Form& form : kForms) {
    if (filter.GetSelectedName() == form.alternative) {
      return "(" + form.print(filter.GetSelected()) + ")";
    }
  }
  return Format("(<unknown filter choice %lu>)", filter.GetSelectedIndex());
}

}  // namespace velafon
