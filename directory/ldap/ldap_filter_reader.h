#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "asn1/builder.h"
#include "core/last_error.h"

namespace velafon {

/// Reads the text of a search filter (RFC 2254) into a Filter of the LDAP module.
class LDAPFilterReader : public LastError {
 public:
  enum Error : uint32_t {
    kNoError,
    kUnexpectedEnd,
    kOpenExpected,
    kCloseExpected,
    kNoFilterType,
    kNoRuleAssertionType,
    kNoRuleIdType,
    kNoValueType,
    kRuleExpected,
    kValueExpected,
    kAttributeExpected,
    kOperatorExpected,
    kInternalError,
    kAnyExpected,
    kNoSubstringFilterType,
    kNoStringType,
    kNoAssertionType,
    kRightSideExpected,
  };

  /// Each level of a filter is two of the 64 that a message may have.
  static constexpr int kMaxDepth = 24;

  explicit LDAPFilterReader(std::string_view text);

  /// Null on failure. What follows the filter is not looked at.
  ASN1ValuePtr ReadFilter();
  bool Skip(size_t count);

  /// In characters.
  size_t GetErrorPosition() const { return errorPosition_; }

 private:
  ASN1ValuePtr ReadFilterComp();
  ASN1ValuePtr ReadFilterList(std::string_view alternative);
  ASN1ValuePtr ReadNot();
  ASN1ValuePtr ReadItem();
  ASN1ValuePtr ReadAssertion(std::string_view alternative, const Bytes& attribute);
  ASN1ValuePtr ReadExtensibleMatch(const std::optional<Bytes>& attribute);
  ASN1ValuePtr ReadRuleAndValue(const std::optional<Bytes>& attribute, bool dn, bool withRule);
  ASN1ValuePtr ReadRightSide(const Bytes& attribute);
  ASN1ValuePtr ReadSubstrings(const Bytes& attribute, const std::optional<Bytes>& initial);

  std::optional<Bytes> ReadValue();
  std::optional<Bytes> ReadPart(Error error, std::string_view operation);
  std::optional<Bytes> ReadOctets();
  bool Expect(std::string_view token);
  std::nullptr_t Refuse(Error error, std::string detail);

  std::string text_;  // Latin-1.
  size_t position_ = 0;
  size_t errorPosition_ = 0;
  std::string octetsProblem_;
  int depth_ = 0;
};

/// Null if the text does not begin with a filter.
ASN1ValuePtr ParseLDAPFilter(std::string_view text);

}  // namespace velafon
