#include "asn1/module_registry.h"

#include <algorithm>

#include "asn1/codec/decoder.h"
#include "asn1/codec/encoder.h"
#include "asn1/module.h"

namespace velafon {

ASN1ModuleRegistry& ASN1ModuleRegistry::Instance() {
  static ASN1ModuleRegistry registry;
  return registry;
}

ASN1ModuleRegistry::ASN1ModuleRegistry() = default;
ASN1ModuleRegistry::~ASN1ModuleRegistry() = default;

template <typename Loader>
ASN1ModuleId ASN1ModuleRegistry::Load(std::string_view name, bool replace, Loader load) {
  const ASN1ModuleId oldId = GetModuleId(name);
  if (oldId != kASN1NoModule && !replace) {
    return kASN1NoModule;
  }
  auto module = std::make_unique<ASN1Module>(std::string(name));
  Unload(oldId);
  const ASN1ModuleId id = oldId != kASN1NoModule ? oldId : TakeNewId();
  if (!load(*module)) {
    return kASN1NoModule;
  }
  modules_.emplace(id, std::move(module));
  return id;
}

ASN1ModuleId ASN1ModuleRegistry::LoadFromResource(std::string_view name, uint32_t resourceId,
                                                  bool replace) {
  return Load(name, replace, [&](ASN1Module& module) { return module.LoadResource(resourceId); });
}

ASN1ModuleId ASN1ModuleRegistry::LoadFromFile(std::string_view name, const std::string& path,
                                              bool replace) {
  return Load(name, replace, [&](ASN1Module& module) { return module.LoadFile(path); });
}

ASN1ModuleId ASN1ModuleRegistry::LoadFromImage(std::string_view name, ByteView image,
                                               bool replace) {
  return Load(name, replace, [&](ASN1Module& module) { return module.LoadImage(image); });
}

void ASN1ModuleRegistry::Unload(ASN1ModuleKey module) {
  modules_.erase(IdOf(module));
}

void ASN1ModuleRegistry::UnloadAll() {
  modules_.clear();
  lastId_ = kASN1NoModule;
}

bool ASN1ModuleRegistry::LinkAll(std::span<const ASN1ModuleAlias> aliases) {
  if (!aliases.empty()) {
    aliases_.clear();
  }
  for (const ASN1ModuleAlias& alias : aliases) {
    aliases_[std::string(alias.moduleName)] = alias.registryName;
  }
  return std::ranges::all_of(modules_, [this](auto& entry) { return entry.second->Link(this); });
}

ASN1ModuleId ASN1ModuleRegistry::GetModuleId(std::string_view name) const {
  const auto found = std::ranges::find_if(
      modules_, [name](const auto& entry) { return entry.second->GetName() == name; });
  return found != modules_.end() ? found->first : kASN1NoModule;
}

std::string ASN1ModuleRegistry::GetModuleName(ASN1ModuleId id) const {
  const ASN1Module* module = GetModule(id);
  return module != nullptr ? module->GetName() : "";
}

const ASN1Module* ASN1ModuleRegistry::GetModule(ASN1ModuleKey module) const {
  const auto found = modules_.find(IdOf(module));
  return found != modules_.end() ? found->second.get() : nullptr;
}

std::vector<std::string> ASN1ModuleRegistry::ListModuleNames() const {
  std::vector<std::string> names;
  names.reserve(modules_.size());
  for (const auto& [id, module] : modules_) {
    names.push_back(module->GetName());
  }
  return names;
}

ASN1TypePtr ASN1ModuleRegistry::FindType(ASN1ModuleKey module, std::string_view typeName) const {
  const ASN1Module* found = GetModule(module);
  return found != nullptr ? found->FindType(typeName) : nullptr;
}

ASN1TypePtr ASN1ModuleRegistry::FindTypeByAlias(std::string_view moduleName,
                                                std::string_view typeName) const {
  const auto alias = aliases_.find(moduleName);
  return FindType(alias != aliases_.end() ? alias->second : moduleName, typeName);
}

ASN1ValuePtr ASN1ModuleRegistry::CreateValue(ASN1ModuleKey module,
                                             std::string_view typeName) const {
  const ASN1Module* found = GetModule(module);
  return found != nullptr ? found->CreateValue(typeName) : nullptr;
}

std::unique_ptr<ASN1SequenceOf> ASN1ModuleRegistry::CreateSequenceOf(
    ASN1ModuleKey module, std::string_view elementTypeName) const {
  const ASN1TypePtr elementType = FindType(module, elementTypeName);
  return elementType ? std::make_unique<ASN1SequenceOf>(*elementType) : nullptr;
}

Ref<ASN1Encoder> ASN1ModuleRegistry::CreateBerEncoder(bool definiteLengths, bool tpkt) {
  return MakeRef<ASN1BerEncoder>(definiteLengths, tpkt);
}

Ref<ASN1Decoder> ASN1ModuleRegistry::CreateBerDecoder(std::string_view moduleName,
                                                      std::string_view typeName, bool tpkt) {
  return MakeRef<ASN1BerDecoder>(moduleName, typeName, tpkt);
}

Ref<ASN1Encoder> ASN1ModuleRegistry::CreatePerEncoder(bool tpkt) {
  return MakeRef<ASN1PerEncoder>(tpkt);
}

Ref<ASN1Decoder> ASN1ModuleRegistry::CreatePerDecoder(std::string_view moduleName,
                                                      std::string_view typeName, bool tpkt) {
  return MakeRef<ASN1PerDecoder>(moduleName, typeName, tpkt);
}

ASN1ModuleId ASN1ModuleRegistry::TakeNewId() {
  do {
    ++lastId_;
  } while (lastId_ == kASN1NoModule || modules_.contains(lastId_));
  return lastId_;
}

ASN1ModuleId ASN1ModuleRegistry::IdOf(ASN1ModuleKey module) const {
  const auto* name = std::get_if<std::string_view>(&module);
  return name != nullptr ? GetModuleId(*name) : std::get<ASN1ModuleId>(module);
}

}  // namespace velafon
