/*
 * Parses the text of a search filter by recursive descent into an ASN.1 Filter value. ReadFilter
 * takes one parenthesised filter and hands its inside to ReadFilterComp, which goes back to
 * ReadFilter for the filters of and, or and not, and otherwise reads a single item. The methods
 * share position_, and ReadExtensibleMatch puts it back after a form that did not fit, so that the
 * next one starts from the same place. Null means failure, and Refuse records the error with its
 * position.
 */
#include "directory/ldap/ldap_filter_reader.h"

#include <utility>

#include "asn1/built_in_modules.h"
#include "core/format.h"
#include "directory/ldap/ldap_text.h"
#include "platform/text.h"

namespace velafon {
namespace {

using enum LDAPFilterReader::Error;

constexpr NamedCode kErrorNames[] = {
    {kNoError, "no error"},
    {kUnexpectedEnd, "unexpected end of string"},
    {kOpenExpected, R"("(" expected)"},
    {kCloseExpected, "\")\" expected"},
    {kNoFilterType, "failed to create LDAP.Filter"},
    {kNoRuleAssertionType, "failed to create LDAP.MatchingRuleAssertion"},
    {kNoRuleIdType, "failed to create LDAP.MatchingRuleId"},
    {kNoValueType, "failed to create LDAP.AttributeValue"},
    {kRuleExpected, "MatchingRuleId expected"},
    {kValueExpected, "AttributeValue expected"},
    {kAttributeExpected, "AttributeDescription expected"},
    {kOperatorExpected, R"("~=", ">=", "<=", ":=", ":dn:=", ":dn:", ":" or "=" expected)"},
    {kInternalError, "internal error"},
    {kAnyExpected, R"("any" notation expected)"},
    {kNoSubstringFilterType, "failed to create LDAP.SubstringFilter"},
    {kNoStringType, "failed to create LDAP.LDAPString"},
    {kNoAssertionType, "failed to create LDAP.AttributeValueAssertion"},
    {kRightSideExpected, "ItemStep14 notation expected"},
};

ASN1Builder NewFilter() {
  return {kLDAPModule, "Filter"};
}

ASN1ValuePtr MakeAssertion(std::string_view alternative, ByteView attribute, ByteView value) {
  ASN1Builder filter = NewFilter();
  filter[alternative]["attributeDesc"] = attribute;
  filter[alternative]["assertionValue"] = value;
  return filter.Take();
}

}  // namespace

LDAPFilterReader::LDAPFilterReader(std::string_view text)
    : LastError(kErrorNames, kUnknownErrorInParentheses), text_(ToLatin1(text)) {}

ASN1ValuePtr LDAPFilterReader::ReadFilter() {
  if (!NewFilter().View()) {
    return Refuse(kNoFilterType, "operation CreateFilter, maybe ASN.1 module not loaded?");
  }
  if (!Expect("(")) {
    return Refuse(kOpenExpected, "operation ReadFilter");
  }
  // depth_ counts the filters that are open around this one, so 24 nested filters are read and the
  // 25th is refused. The early returns come before the increment, which keeps the count balanced.
  if (depth_ == kMaxDepth) {
    return Refuse(kInternalError, "operation ReadFilter, filter is nested too deeply");
  }
  ++depth_;
  ASN1ValuePtr filter = ReadFilterComp();
  --depth_;
  // When the inner filter failed, its own error is kept and the closing parenthesis is not looked
  // for.
  if (filter && !Expect(")")) {
    return Refuse(kCloseExpected, "operation ReadFilter");
  }
  return filter;
}

ASN1ValuePtr LDAPFilterReader::ReadFilterComp() {
  if (Expect("&")) {
    return ReadFilterList("and");
  }
  if (Expect("|")) {
    return ReadFilterList("or");
  }
  if (Expect("!")) {
    return ReadNot();
  }
  // An item may start without an attribute, as in (:r:=v), so that form is tried before ReadItem
  // insists on one.
  ASN1ValuePtr filter = ReadExtensibleMatch(std::nullopt);
  return filter ? std::move(filter) : ReadItem();
}

ASN1ValuePtr LDAPFilterReader::ReadFilterList(std::string_view alternative) {
  ASN1Builder list = NewFilter();
  // At least one filter is required, so (&) is refused for want of an opening parenthesis. At the
  // end of the text, text_[position_] is the string's terminating zero, which ends the loop
  // without a bounds check.
  do {
    ASN1ValuePtr filter = ReadFilter();
    if (!filter) {
      return nullptr;
    }
    list[alternative].Append() = std::move(filter);
  } while (text_[position_] == '(');
  return list.Take();
}

ASN1ValuePtr LDAPFilterReader::ReadNot() {
  ASN1ValuePtr inner = ReadFilter();
  if (!inner) {
    return nullptr;
  }
  ASN1Builder filter = NewFilter();
  filter["not"] = std::move(inner);
  return filter.Take();
}

ASN1ValuePtr LDAPFilterReader::ReadItem() {
  const std::optional<Bytes> attribute = ReadPart(kAttributeExpected, "ReadAttribute");
  if (!attribute) {
    return nullptr;
  }
  if (Expect("~=")) {
    return ReadAssertion("approxMatch", *attribute);
  }
  if (Expect(">=")) {
    return ReadAssertion("greaterOrEqual", *attribute);
  }
  if (Expect("<=")) {
    return ReadAssertion("lessOrEqual", *attribute);
  }
  if (ASN1ValuePtr filter = ReadExtensibleMatch(attribute)) {
    return filter;
  }
  return Expect("=") ? ReadRightSide(*attribute) : Refuse(kOperatorExpected, "operation ReadItem");
}

ASN1ValuePtr LDAPFilterReader::ReadAssertion(std::string_view alternative, const Bytes& attribute) {
  const std::optional<Bytes> value = ReadValue();
  return value ? MakeAssertion(alternative, attribute, *value) : nullptr;
}

ASN1ValuePtr LDAPFilterReader::ReadExtensibleMatch(const std::optional<Bytes>& attribute) {
  struct Form {
    std::string_view start;
    bool dn;
    bool withRule;
  };
  // The order matters: with ":" ahead of ":dn", the dn of cn:dn:=v would be taken for a matching
  // rule. The empty start always matches and serves cn:=v. Without an attribute only the two forms
  // with a rule are tried, so a match has at least one of them.
  static constexpr Form kForms[] = {
      {"", false, false}, {":dn", true, false}, {":dn:", true, true}, {":", false, true}};
  const size_t start = position_;
  for (const Form& form : kForms) {
    if ((attribute || form.withRule) && Expect(form.start)) {
      if (ASN1ValuePtr filter = ReadRuleAndValue(attribute, form.dn, form.withRule)) {
        return filter;
      }
      position_ = start;
    }
  }
  return nullptr;
}

ASN1ValuePtr LDAPFilterReader::ReadRuleAndValue(const std::optional<Bytes>& attribute, bool dn,
                                                bool withRule) {
  const std::optional<Bytes> rule =
      withRule ? ReadPart(kRuleExpected, "ReadMatchingRule") : std::nullopt;
  if ((withRule && !rule) || !Expect(":=")) {
    return nullptr;
  }
  const std::optional<Bytes> value = ReadValue();
  if (!value) {
    return nullptr;
  }
  ASN1Builder filter = NewFilter();
  const ASN1Slot match = filter["extensibleMatch"];
  if (rule) {
    match["matchingRule"] = ByteView(*rule);
  }
  if (attribute) {
    match["type"] = ByteView(*attribute);
  }
  match["matchValue"] = ByteView(*value);
  if (dn) {
    match["dnAttributes"] = true;
  }
  return filter.Take();
}

ASN1ValuePtr LDAPFilterReader::ReadRightSide(const Bytes& attribute) {
  const std::optional<Bytes> first = ReadOctets();
  // Nothing before the asterisk is allowed, as in cn=*b. Without an asterisk an empty value is
  // refused, so (cn=) does not parse.
  if (Expect("*")) {
    return ReadSubstrings(attribute, first);
  }
  if (!first) {
    return Refuse(kRightSideExpected, "operation ReadItemStep14" +
                                          (octetsProblem_.empty() ? "" : ", " + octetsProblem_));
  }
  return MakeAssertion("equalityMatch", attribute, *first);
}

ASN1ValuePtr LDAPFilterReader::ReadSubstrings(const Bytes& attribute,
                                              const std::optional<Bytes>& initial) {
  ASN1Builder filter = NewFilter();
  filter["substrings"]["type"] = ByteView(attribute);
  const ASN1Slot parts = filter["substrings"]["substrings"];
  if (initial) {
    parts.Append()["initial"] = ByteView(*initial);
  }
  // For cn=a*b*c the caller has taken a and the first asterisk; b is followed by an asterisk and
  // becomes any, c is not and becomes final. The next call finds no octets and ends the loop. A
  // part that cannot be read ends it too, and ReadFilter then misses the closing parenthesis.
  while (const std::optional<Bytes> part = ReadOctets()) {
    parts.Append()[Expect("*") ? "any" : "final"] = ByteView(*part);
  }
  // cn=* leaves no parts at all, so it becomes a presence test instead of the substrings begun
  // above.
  if (parts.View().GetElements().empty()) {
    filter["present"] = ByteView(attribute);
  }
  return filter.Take();
}

std::optional<Bytes> LDAPFilterReader::ReadValue() {
  return ReadPart(kValueExpected, "ReadValue");
}

// ReadOctets does not move on failure, so the recorded error position is the start of the part.
std::optional<Bytes> LDAPFilterReader::ReadPart(Error error, std::string_view operation) {
  std::optional<Bytes> octets = ReadOctets();
  if (!octets) {
    Refuse(error, Format("operation %s (%s)", operation, octetsProblem_));
  }
  return octets;
}

// Reads up to the next delimiter, which stays unread. A delimiter at the very start, a bad escape,
// and the end of the text before any delimiter all give nullopt and leave position_ where it was;
// only the bad escape sets octetsProblem_.
std::optional<Bytes> LDAPFilterReader::ReadOctets() {
  octetsProblem_.clear();
  Bytes octets;
  for (size_t i = position_; i < text_.size(); ++i) {
    if (kFilterDelimiters.find(text_[i]) != std::string_view::npos) {
      position_ = i;
      return octets.empty() ? std::nullopt : std::optional(std::move(octets));
    }
    if (text_[i] != '\\') {
      octets.push_back(text_[i]);
      continue;
    }
    // An escape is exactly two hex digits: \2A gives the octet 0x2A, and being decoded here it is
    // not tested as a delimiter. The length check refuses a lone digit at the end of the text.
    const std::string digits = text_.substr(i + 1, 2);
    const std::optional<uint8_t> octet = ParseNumber<uint8_t>(digits, 16);
    if (!octet || digits.size() < 2) {
      octetsProblem_ = Format("bad escape sequence at pos %lu", i + 1);
      break;
    }
    octets.push_back(*octet);
    i += digits.size();
  }
  return std::nullopt;
}

// An empty token always matches and moves nothing. Skip cannot fail here, since the text was just
// seen to hold the token.
bool LDAPFilterReader::Expect(std::string_view token) {
  return std::string_view(text_).substr(position_).starts_with(token) && Skip(token.size());
}

bool LDAPFilterReader::Skip(size_t count) {
  // Comparing with what is left, instead of adding first, keeps a huge count from wrapping round.
  // position_ thus never passes the end of the text, which the substr in Expect relies on.
  if (count > text_.size() - position_) {
    Refuse(kUnexpectedEnd, Format("operation Skip( %lu )", count));
    return false;
  }
  position_ += count;
  return true;
}

std::nullptr_t LDAPFilterReader::Refuse(Error error, std::string detail) {
  errorPosition_ = position_;
  Fail(error, std::move(detail));
  return nullptr;
}

ASN1ValuePtr ParseLDAPFilter(std::string_view text) {
  return LDAPFilterReader(text).ReadFilter();
}

}  // namespace velafon
