#include "asn1/module_reader.h"

#include <span>

#include "asn1/module_format.h"

namespace velafon {
namespace {

ASN1Kind KindOfCode(std::span<const ASN1Kind> kinds, uint32_t code) {
  return code < kinds.size() ? kinds[code] : ASN1Kind::kUnknown;
}

}  // namespace

ASN1TypePtr ASN1ModuleReader::ReadType(const std::string& name) {
  const uint32_t typeCode = ReadU32();
  auto type = std::make_shared<ASN1TypeInfo>();
  type->tag = ReadU32();
  type->kind = ReadKind(typeCode);
  if (type->kind == ASN1Kind::kUnknown || depth_ == kAbinMaxDepth) {
    Fail();
    return nullptr;
  }
  ++depth_;
  type->info = ReadKindInfo(type->kind, name);
  --depth_;
  ReadConstraints(*type);
  return Failed() ? nullptr : type;
}

ASN1Kind ASN1ModuleReader::ReadKind(uint32_t typeCode) {
  return typeCode == kAbinStringTypeCode ? KindOfCode(kAbinStringKinds, ReadU32())
                                         : KindOfCode(kAbinKinds, typeCode);
}

ASN1TypeInfo::KindInfo ASN1ModuleReader::ReadKindInfo(ASN1Kind kind, const std::string& name) {
  const auto nameOr = [&](const char* placeholder) { return name.empty() ? placeholder : name; };
  switch (kind) {
    case ASN1Kind::kReference:
      return ASN1TypeReference{ReadText(), ReadText()};
    case ASN1Kind::kChoice:
      return ReadMembers(tables_.choices, nameOr("<new choice>"),
                         &ASN1ModuleReader::ReadAlternative);
    case ASN1Kind::kSequence:
      return ReadMembers(tables_.sequences, nameOr("<new sequence>"),
                         &ASN1ModuleReader::ReadComponent);
    case ASN1Kind::kEnumerated:
      return ReadMembers(tables_.enumerations, nameOr("<new enumeration>"),
                         &ASN1ModuleReader::ReadItem);
    case ASN1Kind::kSequenceOf:
    case ASN1Kind::kSetOf:
    case ASN1Kind::kTagged:
      return ReadType();
    default:
      return {};
  }
}

void ASN1ModuleReader::ReadConstraints(ASN1TypeInfo& type) {
  const uint8_t flags = ReadU8();
  if ((flags & kAbinHasSize) != 0) {
    const bool extensible = ReadU8() != 0;
    type.constraint = ASN1RangeConstraint{ReadU32(), ReadU32(), extensible};
  }
  if ((flags & kAbinHasAlphabet) != 0) {
    if (ReadU8() != 0) {
      Fail();
    }
    type.alphabet.emplace(AsText(ReadBytes(ReadU32())));
  } else if (type.kind == ASN1Kind::kNumericString) {
    type.alphabet.emplace(kASN1NumericAlphabet);
  }
  if ((flags & kAbinHasRange) != 0) {
    const uint8_t rangeFlags = ReadU8();
    // Values beyond an extensible range may be negative, so such a range is signed as well.
    type.constraint =
        ASN1RangeConstraint{ReadU32(), ReadU32(), (rangeFlags & kAbinRangeExtensible) != 0,
                            (rangeFlags & (kAbinRangeExtensible | kAbinRangeSigned)) != 0};
  }
}

template <typename Info, typename Member>
const Info* ASN1ModuleReader::ReadMembers(std::deque<Info>& infos, std::string name,
                                          Member (ASN1ModuleReader::*readMember)()) {
  const uint32_t rootCount = ReadU32();
  const bool extensible = ReadU8() != 0;
  const uint32_t additionCount = ReadU32();
  const size_t count = size_t{rootCount} + (extensible ? additionCount : 0);
  std::vector<Member> members;
  while (members.size() < count && !Failed()) {
    members.push_back((this->*readMember)());
  }
  if (Failed()) {
    return nullptr;
  }
  return &infos.emplace_back(std::move(name), static_cast<int>(rootCount), extensible,
                             std::move(members));
}

ASN1AlternativeInfo ASN1ModuleReader::ReadAlternative() {
  return {ReadText(), ReadType()};
}

ASN1ComponentInfo ASN1ModuleReader::ReadComponent() {
  ASN1ComponentInfo component{ReadText(), ReadType()};
  const uint32_t flags = ReadU32();
  component.isOptional = (flags & kAbinOptional) != 0;
  component.hasDefault = (flags & kAbinDefault) != 0;
  return component;
}

ASN1EnumerationItem ASN1ModuleReader::ReadItem() {
  return {ReadText(), ReadU8() != 0, ReadI32()};
}

}  // namespace velafon
