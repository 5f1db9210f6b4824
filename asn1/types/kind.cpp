#include "asn1/types/kind.h"

#include <iterator>
#include <string_view>

#include "core/format.h"

namespace velafon {
namespace {

struct KindFacts {
  std::string_view name;
  ASN1Tag universalTag = kASN1Untagged;
};

// In the order of ASN1Kind.
constexpr KindFacts kKinds[] = {
    {"<unknown>"},         {"BOOLEAN", 1},
    {"INTEGER", 2},        {"OCTET STRING", 4},
    {"BMPString", 30},     {"PrintableString", 19},
    {"GeneralString", 27}, {"GraphicString", 25},
    {"IA5String", 22},     {"NumericString", 18},
    {"VisibleString", 26}, {"OBJECT IDENTIFIER", 6},
    {"NULL", 5},           {"CHOICE"},
    {"SEQUENCE", 16},      {"SEQUENCE OF", 16},
    {"SET OF", 17},        {"<open type>"},
    {"<reference>"},       {"BIT STRING", 3},
    {"ENUMERATED", 10},    {"REAL", 9},
    {"<tagged>"},
};
static_assert(std::size(kKinds) == static_cast<size_t>(ASN1Kind::kTagged) + 1);

}  // namespace

std::string GetKindName(ASN1Kind kind) {
  const auto index = static_cast<size_t>(kind);
  return index < std::size(kKinds) ? std::string(kKinds[index].name)
                                   : Format("<unknown type %lu>", index);
}

ASN1Tag GetUniversalTag(ASN1Kind kind) {
  const auto index = static_cast<size_t>(kind);
  return index < std::size(kKinds) ? kKinds[index].universalTag : kASN1Untagged;
}

}  // namespace velafon
