#include "asn1/types/sequence_info.h"

#include "asn1/types/choice_info.h"
#include "core/format.h"

namespace velafon {
namespace {

bool StartsWithTag(const ASN1TypeInfo& type, ASN1Tag tag) {
  if (type.tag != kASN1Untagged) {
    return IsSameTag(type.tag, tag);
  }
  const ASN1ChoiceInfo* choice = type.GetChoiceInfo();
  return choice != nullptr && choice->IndexOfTag(tag) != kASN1NoIndex;
}

}  // namespace

bool ASN1ComponentInfo::IsValid() const {
  return !name.empty() && type && type->IsComplete() && !(isOptional && hasDefault);
}

std::string ASN1ComponentInfo::Print() const {
  return Format("%s %s%s%s", name, type ? type->GetTypeName() : "<type unknown (NULL)>",
                isOptional ? " OPTIONAL" : "", hasDefault ? " DEFAULT" : "");
}

ASN1SequenceInfo::ASN1SequenceInfo(std::string name, int rootCount, bool extensible,
                                   std::vector<ASN1ComponentInfo> components)
    : ASN1MemberTable(std::move(name), rootCount, extensible, std::move(components)) {
  for (int index = 0; index < rootCount; ++index) {
    rootOptionalCount_ += GetMember(index)->MayBeAbsent() ? 1 : 0;
  }
}

int ASN1SequenceInfo::FindComponentByTag(ASN1Tag tag, int start) const {
  for (int index = start; const ASN1ComponentInfo* component = GetMember(index); ++index) {
    if (StartsWithTag(*component->type, tag)) {
      return index;
    }
    if (!component->MayBeAbsent()) {
      break;
    }
  }
  return kASN1NoIndex;
}

void ASN1SequenceInfo::Dump(std::string& text, size_t indent) const {
  DumpLine(text, indent, "Name: " + GetName());
  DumpLine(text, indent, Format("Components: %lu", GetCount()));
  DumpLine(text, indent, Format("Root: %lu", GetRootCount()));
  DumpLine(text, indent, Format("Root optional and default components: %lu", rootOptionalCount_));
  DumpExtensibility(text, indent);
  DumpLine(text, indent, "Components info:");
  for (const ASN1ComponentInfo& component : GetMembers()) {
    DumpLine(text, indent, component.Print());
  }
  DumpMapping(text, indent);
}

}  // namespace velafon
