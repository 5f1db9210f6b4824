/*
 * Converts between alias strings and H.225.0 AliasAddress values, and checks numbers and names.
 * Both directions go by the same two AliasKind entries, which pair a prefix with the name of a
 * choice, so a new kind must be added to the loops of both. The list functions apply the single
 * conversions and stop at the first alias that fails.
 */
#include "h323/alias_address.h"

#include <utility>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/module_registry.h"
#include "h323/char_codes.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr size_t kMaxH323IDLength = 256;

struct AliasKind {
  std::string_view prefix;
  std::string_view alternative;
};

constexpr AliasKind kE164{kE164AliasPrefix, "e164"};
constexpr AliasKind kH323ID{kH323IDAliasPrefix, "h323-ID"};

template <typename Text>
ASN1ValuePtr CreateAlias(const AliasKind& kind, const Text& text) {
  ASN1Builder alias(kH225Module, "AliasAddress");
  alias[kind.alternative] = text;
  return alias.Take();
}

}  // namespace

bool IsValidE164Number(std::string_view text) {
  return !text.empty() && text.size() <= kMaxE164Length &&
         text.find_first_not_of("#*,0123456789") == std::string_view::npos;
}

bool IsValidH323ID(std::string_view text) {
  // As in the BMPString that carries it, a character beyond U+FFFF counts twice.
  return !text.empty() && ToUtf16(text).size() <= kMaxH323IDLength;
}

ASN1ValuePtr CreateE164Alias(std::string_view number) {
  return CreateAlias(kE164, number);
}

ASN1ValuePtr CreateH323IDAlias(std::string_view name) {
  return CreateAlias(kH323ID, name);
}

ASN1ValuePtr CreateAliasAddress(std::string_view aliasString) {
  // "E:123" loses its prefix and becomes the e164 choice with "123". The first prefix that matches
  // decides: if the finished value is invalid, the result is null and the other kind is not tried.
  for (const AliasKind& kind : {kE164, kH323ID}) {
    if (ConsumePrefix(aliasString, kind.prefix)) {
      ASN1ValuePtr alias = CreateAlias(kind, TextToCharCodes(aliasString));
      return ASN1View(alias).IsValid() ? std::move(alias) : nullptr;
    }
  }
  return nullptr;
}

ASN1ValuePtr CreateAliasAddressList(std::span<const std::string> aliasStrings) {
  ASN1Builder list(ASN1ModuleRegistry::Instance().CreateSequenceOf(kH225Module, "AliasAddress"));
  for (const std::string& aliasString : aliasStrings) {
    ASN1ValuePtr alias = CreateAliasAddress(aliasString);
    if (!alias) {
      return nullptr;
    }
    list.Append() = std::move(alias);
  }
  return list.Take();
}

std::optional<std::string> GetAliasString(ASN1View alias) {
  for (const AliasKind& kind : {kE164, kH323ID}) {
    if (const ASN1View text = alias[kind.alternative]) {
      return std::string(kind.prefix) + CharCodesToText(text.GetChars());
    }
  }
  return std::nullopt;
}

AliasStrings GetAliasStrings(ASN1View list) {
  AliasStrings result;
  for (const ASN1View alias : list.GetElements()) {
    std::optional<std::string> aliasString = GetAliasString(alias);
    if (!aliasString) {
      // The strings read so far are returned with complete still false, which lets a caller tell a
      // shortened list from a whole one.
      return result;
    }
    result.strings.push_back(std::move(*aliasString));
  }
  // An absent list yields no strings either, but must not pass for complete. A list that is
  // present and empty does.
  result.complete = static_cast<bool>(list);
  return result;
}

}  // namespace velafon
