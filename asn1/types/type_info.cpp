#include "asn1/types/type_info.h"

#include "asn1/types/choice_info.h"
#include "asn1/types/enumeration_info.h"
#include "asn1/types/sequence_info.h"
#include "asn1/wire/ber_stream.h"
#include "core/format.h"

namespace velafon {
namespace {

bool IsSameAlphabet(const std::optional<ASN1PermittedAlphabet>& a,
                    const std::optional<ASN1PermittedAlphabet>& b) {
  return a && b ? a->IsEqual(*b) : !a && !b;
}

template <typename Info>
void DumpMembers(const Info* info, std::string& text, size_t indent, size_t step) {
  text += '\n';
  if (info != nullptr) {
    info->Dump(text, indent + step);
  } else {
    text += "<NULL>";
  }
  text += '\n';
}

}  // namespace

std::string GetTagText(ASN1Tag tag) {
  static constexpr const char* kPrefixes[] = {"UNIVERSAL ", "APPLICATION ", "", "PRIVATE "};
  return Format("[%s%lu] %s", kPrefixes[static_cast<size_t>(GetTagClass(tag))], GetTagNumber(tag),
                (tag & kASN1ExplicitBit) != 0 ? "EXPLICIT" : "IMPLICIT");
}

std::shared_ptr<ASN1TypeInfo> ASN1TypeInfo::Make(ASN1Kind kind, KindInfo info,
                                                 std::optional<ASN1RangeConstraint> constraint) {
  auto type = std::make_shared<ASN1TypeInfo>();
  type->kind = kind;
  type->tag = GetUniversalTag(kind);
  type->info = std::move(info);
  type->constraint = constraint;
  return type;
}

void ASN1TypeInfo::Clear() {
  kind = ASN1Kind::kUnknown;
  info = {};
  constraint.reset();
  alphabet.reset();
}

ASN1TypePtr ASN1TypeInfo::GetInnerType() const {
  const auto* inner = std::get_if<ASN1TypePtr>(&info);
  return inner != nullptr ? *inner : nullptr;
}

bool ASN1TypeInfo::IsComplete() const {
  return HasInfoOfItsKind() && (!constraint || constraint->IsOrdered());
}

bool ASN1TypeInfo::HasInfoOfItsKind() const {
  switch (kind) {
    case ASN1Kind::kChoice:
      return GetChoiceInfo() != nullptr;
    case ASN1Kind::kSequence:
      return GetSequenceInfo() != nullptr;
    case ASN1Kind::kEnumerated:
      return GetEnumerationInfo() != nullptr;
    case ASN1Kind::kReference:
      return std::holds_alternative<ASN1TypeReference>(info);
    case ASN1Kind::kSequenceOf:
    case ASN1Kind::kSetOf:
    case ASN1Kind::kTagged:
      return GetInnerType() && GetInnerType()->IsComplete();
    default:
      return kind < ASN1Kind::kTagged && std::holds_alternative<std::monostate>(info);
  }
}

bool ASN1TypeInfo::IsEqual(const ASN1TypeInfo& other) const {
  if (this == &other) {
    return true;
  }
  if (kind != other.kind || constraint != other.constraint ||
      !IsSameAlphabet(alphabet, other.alphabet)) {
    return false;
  }
  const ASN1TypePtr inner = GetInnerType();
  const ASN1TypePtr otherInner = other.GetInnerType();
  return inner && otherInner ? inner->IsEqual(*otherInner) : info == other.info;
}

bool ASN1TypeInfo::HasSameShape(const ASN1TypeInfo& other) const {
  if (!IsListKind(kind) || !IsListKind(other.kind)) {
    return kind == other.kind && info == other.info;
  }
  const ASN1TypePtr element = GetInnerType();
  const ASN1TypePtr otherElement = other.GetInnerType();
  return element && otherElement && element->HasSameShape(*otherElement);
}

bool ASN1TypeInfo::MatchTag(const ASN1BerHeader& header, bool universal, bool compareTag) const {
  const bool isExplicit = IsExplicitTag(tag);
  if (const ASN1ChoiceInfo* choice = GetChoiceInfo()) {
    return isExplicit || choice->MatchesTag(header, universal);
  }
  if ((compareTag || isExplicit) &&
      !IsSameTag(universal ? GetUniversalTag(kind) : tag, header.tag)) {
    return false;
  }
  return (isExplicit && !universal) || MatchForm(header);
}

bool ASN1TypeInfo::MatchForm(const ASN1BerHeader& header) const {
  switch (kind) {
    case ASN1Kind::kBoolean:
      return !header.constructed && header.length == 1;
    case ASN1Kind::kInteger:
    case ASN1Kind::kEnumerated:
    case ASN1Kind::kObjectIdentifier:
      return !header.constructed && header.length > 0;
    case ASN1Kind::kNull:
      return !header.constructed && header.length == 0;
    case ASN1Kind::kBitString:
      return header.constructed || header.length != 0;
    case ASN1Kind::kTagged:
      return GetInnerType() && GetInnerType()->MatchTag(header, false, false);
    default:
      return IsStringKind(kind) || IsListKind(kind) || kind == ASN1Kind::kSequence;
  }
}

std::optional<ASN1BerHeader> ASN1TypeInfo::MakeHeader(int32_t contentsLength) const {
  if (kind == ASN1Kind::kChoice) {
    return std::nullopt;
  }
  return ASN1BerHeader{GetUniversalTag(kind), contentsLength == kBerIndefiniteLength,
                       contentsLength};
}

std::string ASN1TypeInfo::GetTypeName() const {
  if (const ASN1ChoiceInfo* choice = GetChoiceInfo()) {
    return choice->GetName();
  }
  if (const ASN1SequenceInfo* sequence = GetSequenceInfo()) {
    return sequence->GetName();
  }
  if (const ASN1EnumerationInfo* enumeration = GetEnumerationInfo()) {
    return enumeration->GetName();
  }
  if (IsListKind(kind) && GetInnerType()) {
    return "SEQUENCE OF " + GetInnerType()->GetTypeName();
  }
  return GetKindName(kind);
}

void ASN1TypeInfo::Dump(std::string& text, size_t indent, size_t step) const {
  text.append(indent, ' ');
  text +=
      Format("Type: %s\nName: %s\nTag: %s\n", GetKindName(kind), GetTypeName(), GetTagText(tag));
  text += Format("Size/range constraint: %s\n", constraint ? constraint->PrintRange() : "<absent>");
  text += Format("Permitted alphabet constraint: %s\n",
                 alphabet ? Format("\"%s\"", alphabet->Print()) : "<absent>");
  if (kind == ASN1Kind::kChoice) {
    DumpMembers(GetChoiceInfo(), text, indent, step);
  } else if (kind == ASN1Kind::kSequence) {
    DumpMembers(GetSequenceInfo(), text, indent, step);
  }
}

}  // namespace velafon
