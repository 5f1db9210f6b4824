#include "asn1/built_in_modules.h"

#include <vector>

#include "asn1/module_registry.h"

namespace velafon {

// The build defines these.
ByteView ModuleImageH245();
ByteView ModuleImageH225();
ByteView ModuleImageLDAP();
ByteView ModuleImageVelafon();

namespace {

struct BuiltInModule {
  ASN1ModuleResource resourceId;
  ASN1ModuleAlias names;
  ByteView (*image)();
};

constexpr BuiltInModule kModules[] = {
    {kH245ModuleResource, {"MULTIMEDIA-SYSTEM-CONTROL", kH245Module}, ModuleImageH245},
    {kH225ModuleResource, {"H323-MESSAGES", kH225Module}, ModuleImageH225},
    {kLDAPModuleResource,
     {"Lightweight-Directory-Access-Protocol-V3", kLDAPModule},
     ModuleImageLDAP},
    {kVelafonModuleResource, {"VELAFON", kVelafonModule}, ModuleImageVelafon},
};

}  // namespace

ByteView FindASN1ModuleResource(uint32_t resourceId) {
  for (const BuiltInModule& module : kModules) {
    if (module.resourceId == resourceId) {
      return module.image();
    }
  }
  return {};
}

bool LoadBuiltInASN1Modules() {
  ASN1ModuleRegistry& registry = ASN1ModuleRegistry::Instance();
  std::vector<ASN1ModuleAlias> aliases;
  for (const BuiltInModule& module : kModules) {
    const std::string_view name = module.names.registryName;
    if (registry.GetModuleId(name) == kASN1NoModule &&
        registry.LoadFromResource(name, module.resourceId) == kASN1NoModule) {
      return false;
    }
    aliases.push_back(module.names);
  }
  return registry.LinkAll(aliases);
}

}  // namespace velafon
