#include "asn1/module.h"

#include <algorithm>

#include "asn1/built_in_modules.h"
#include "asn1/module_format.h"
#include "asn1/module_registry.h"
#include "asn1/values/value.h"
#include "platform/file.h"

namespace velafon {
namespace {

constexpr size_t kMaxImageSize = size_t{16} << 20;

ASN1TypePtr WithInnerType(const ASN1TypePtr& type, ASN1TypePtr inner) {
  if (inner == type->GetInnerType()) {
    return type;
  }
  auto copy = std::make_shared<ASN1TypeInfo>(*type);
  copy->info = std::move(inner);
  return copy;
}

// A tagged type becomes its inner type with the new tag, unless the inner one has a tag to keep.
ASN1TypePtr FoldTag(const ASN1TypePtr& tagged, const ASN1TypePtr& inner) {
  const bool isUntagged = inner->tag == kASN1Untagged;
  if (!isUntagged && GetTagClass(inner->tag) != ASN1TagClass::kUniversal) {
    return WithInnerType(tagged, inner);
  }
  const bool isChoice = isUntagged && inner->kind == ASN1Kind::kChoice;
  if (!isChoice && inner->kind != ASN1Kind::kSequence && inner->kind != ASN1Kind::kEnumerated) {
    return nullptr;
  }
  auto folded = std::make_shared<ASN1TypeInfo>(*inner);
  // The tag of a CHOICE is always explicit (X.680 30.6).
  folded->tag = isChoice ? tagged->tag | kASN1ExplicitBit : tagged->tag;
  return folded;
}

ASN1ValuePtr CreateValueOf(const ASN1TypePtr& type) {
  return type ? type->CreateValue() : nullptr;
}

}  // namespace

bool ASN1Module::LoadImage(ByteView image) {
  Clear();
  ASN1ModuleReader reader(image, tables_);
  const bool loaded = Parse(reader);
  if (!loaded) {
    Clear();
  }
  return loaded;
}

bool ASN1Module::LoadFile(const std::string& path) {
  return LoadImage(ReadFile(path, kMaxImageSize).value_or(Bytes()));
}

bool ASN1Module::LoadResource(uint32_t resourceId) {
  return LoadImage(FindASN1ModuleResource(resourceId));
}

void ASN1Module::Clear() {
  types_.clear();
  tables_ = {};
}

bool ASN1Module::Link(const ASN1ModuleRegistry* registry) {
  const auto resolve = [&](ASN1TypePtr& type) {
    ASN1TypePtr resolved = Resolve(type, registry, 0);
    if (!resolved) {
      return false;
    }
    type = std::move(resolved);
    return true;
  };
  const auto resolveEntry = [&](auto& entry) { return resolve(entry.second); };
  const auto resolveMembers = [&](auto& info) {
    return std::ranges::all_of(info.GetMembers(),
                               [&](auto& member) { return resolve(member.type); });
  };
  return std::ranges::all_of(types_, resolveEntry) &&
         std::ranges::all_of(tables_.sequences, resolveMembers) &&
         std::ranges::all_of(tables_.choices, resolveMembers);
}

ASN1TypePtr ASN1Module::FindType(std::string_view typeName) const {
  const auto found = types_.find(typeName);
  return found != types_.end() ? found->second : nullptr;
}

std::shared_ptr<ASN1TypeInfo> ASN1Module::FindTypeCopy(std::string_view typeName) const {
  const ASN1TypePtr type = FindType(typeName);
  return type ? std::make_shared<ASN1TypeInfo>(*type) : nullptr;
}

ASN1TypePtr ASN1Module::FindTypeByTag(ASN1Tag tag) const {
  const auto found = std::ranges::find_if(
      types_, [tag](const auto& entry) { return IsSameTag(entry.second->tag, tag); });
  return found != types_.end() ? found->second : nullptr;
}

ASN1ValuePtr ASN1Module::CreateValue(std::string_view typeName) const {
  return CreateValueOf(FindType(typeName));
}

ASN1ValuePtr ASN1Module::CreateValueByTag(ASN1Tag tag) const {
  return CreateValueOf(FindTypeByTag(tag));
}

std::vector<std::string> ASN1Module::ListTypeNames() const {
  std::vector<std::string> names;
  names.reserve(types_.size());
  for (const auto& [name, type] : types_) {
    names.push_back(name);
  }
  return names;
}

bool ASN1Module::Parse(ASN1ModuleReader& reader) {
  if (reader.ReadU32() != kAbinMagic || reader.ReadU32() != kAbinVersion ||
      !ParseTopLevelTypes(reader)) {
    return false;
  }
  ParseInnerTypes(reader);
  reader.ReadU32();  // The trailing count has no use.
  return !reader.Failed() && Link(nullptr);
}

bool ASN1Module::ParseTopLevelTypes(ASN1ModuleReader& reader) {
  for (uint32_t count = reader.ReadU32(); count > 0; --count) {
    std::string name = reader.ReadText();
    ASN1TypePtr type = reader.ReadType();
    if (!type || types_.contains(name)) {
      return false;
    }
    const auto* reference = std::get_if<ASN1TypeReference>(&type->info);
    if (reference == nullptr || reference->typeName != name) {
      types_.emplace(std::move(name), std::move(type));
    }
  }
  return true;
}

void ASN1Module::ParseInnerTypes(ASN1ModuleReader& reader) {
  for (uint32_t count = reader.ReadU32(); count > 0 && !reader.Failed(); --count) {
    const std::string name = reader.ReadText();
    types_.emplace(name, reader.ReadType(name));
  }
}

ASN1TypePtr ASN1Module::Resolve(const ASN1TypePtr& type, const ASN1ModuleRegistry* registry,
                                int depth) const {
  if (!type || depth > kAbinMaxDepth) {
    return nullptr;
  }
  if (const auto* reference = std::get_if<ASN1TypeReference>(&type->info)) {
    if (!reference->moduleName.empty() && registry == nullptr) {
      return type;
    }
    const ASN1TypePtr target =
        reference->moduleName.empty()
            ? FindType(reference->typeName)
            : registry->FindTypeByAlias(reference->moduleName, reference->typeName);
    return Resolve(target, registry, depth + 1);
  }
  if (!type->GetInnerType()) {
    return type;
  }
  const ASN1TypePtr inner = Resolve(type->GetInnerType(), registry, depth + 1);
  if (!inner) {
    return nullptr;
  }
  return type->kind == ASN1Kind::kTagged ? FoldTag(type, inner) : WithInnerType(type, inner);
}

}  // namespace velafon
