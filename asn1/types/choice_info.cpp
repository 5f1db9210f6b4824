#include "asn1/types/choice_info.h"

#include "asn1/wire/ber_stream.h"
#include "core/format.h"

namespace velafon {
namespace {

template <typename TagOf>
int FindTag(std::span<const ASN1AlternativeInfo> alternatives, ASN1Tag tag, TagOf tagOf) {
  for (int index = 0; const ASN1AlternativeInfo& alternative : alternatives) {
    const ASN1Tag own = alternative.type ? tagOf(*alternative.type) : kASN1Untagged;
    if (own != kASN1Untagged && IsSameTag(own, tag)) {
      return index;
    }
    ++index;
  }
  return kASN1NoIndex;
}

}  // namespace

int ASN1ChoiceInfo::IndexOfTag(ASN1Tag tag) const {
  return FindTag(GetMembers(), tag, [](const ASN1TypeInfo& type) { return type.tag; });
}

int ASN1ChoiceInfo::IndexOfUniversalTag(ASN1Tag tag) const {
  return FindTag(GetMembers(), tag,
                 [](const ASN1TypeInfo& type) { return GetUniversalTag(type.kind); });
}

bool ASN1ChoiceInfo::MatchesTag(const ASN1BerHeader& header, bool universal) const {
  const ASN1AlternativeInfo* alternative = GetMember(IndexOfTag(header.tag));
  if (alternative == nullptr) {
    return false;
  }
  // A tagged CHOICE has no form to check, and may well be this very type.
  const ASN1TypeInfo& type = *alternative->type;
  return type.kind == ASN1Kind::kChoice || type.MatchTag(header, universal, true);
}

void ASN1ChoiceInfo::Dump(std::string& text, size_t indent) const {
  DumpLine(text, indent, "Name: " + GetName());
  DumpLine(text, indent, Format("Alternatives: %lu", GetCount()));
  DumpLine(text, indent, Format("Root: %lu", GetRootCount()));
  DumpExtensibility(text, indent);
  DumpLine(text, indent, "Alternatives info:");
  for (const auto& [name, type] : GetMembers()) {
    DumpLine(text, indent, name + ' ' + (type ? type->GetTypeName() : "<type unknown (NULL)>"));
  }
  DumpMapping(text, indent);
}

}  // namespace velafon
