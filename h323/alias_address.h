#pragma once

// H.225.0's AliasAddress. An alias string is its text form: "E:" and an E.164 number, or "H:" and
// an H.323 identifier in the form of h323/char_codes.h.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "asn1/view.h"

namespace velafon {

inline constexpr std::string_view kE164AliasPrefix = "E:";
inline constexpr std::string_view kH323IDAliasPrefix = "H:";
inline constexpr size_t kMaxE164Length = 128;

/// 1 to 128 of the characters "#*,0123456789".
bool IsValidE164Number(std::string_view text);
/// 1 to 256 characters.
bool IsValidH323ID(std::string_view text);

/// These take the text as it is, valid or not.
ASN1ValuePtr CreateE164Alias(std::string_view number);
ASN1ValuePtr CreateH323IDAlias(std::string_view name);

/// Null unless the text is the alias string of a valid alias.
ASN1ValuePtr CreateAliasAddress(std::string_view aliasString);
/// Null if any of the texts is not.
ASN1ValuePtr CreateAliasAddressList(std::span<const std::string> aliasStrings);

/// Nothing for any other kind of alias.
std::optional<std::string> GetAliasString(ASN1View alias);

struct AliasStrings {
  std::vector<std::string> strings;
  /// False if the list is absent, or if an alias of another kind ended the reading.
  bool complete = false;
};

AliasStrings GetAliasStrings(ASN1View list);

}  // namespace velafon
