#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "asn1/values/sequence_of.h"
#include "platform/ref.h"

namespace velafon {

class ASN1Decoder;
class ASN1Encoder;
class ASN1Module;

using ASN1ModuleId = uint32_t;
inline constexpr ASN1ModuleId kASN1NoModule = 0;

/// A loaded module, by its registry name or its identifier.
using ASN1ModuleKey = std::variant<std::string_view, ASN1ModuleId>;

/// The name by which other modules' references know a module, and its name in the registry.
struct ASN1ModuleAlias {
  std::string_view moduleName;
  std::string_view registryName;
};

/// The loaded schema modules: where values, encoders and decoders come from. Lookups give null, 0
/// or an empty text for a module that is not loaded and for a type that it lacks.
class ASN1ModuleRegistry {
 public:
  /// The program's one registry, for the user-interface thread only.
  static ASN1ModuleRegistry& Instance();

  ASN1ModuleRegistry();
  ~ASN1ModuleRegistry();

  /// These fail when the name is taken, unless `replace` is set; the new module then gets the old
  /// one's identifier.
  ASN1ModuleId LoadFromResource(std::string_view name, uint32_t resourceId, bool replace = false);
  ASN1ModuleId LoadFromFile(std::string_view name, const std::string& path, bool replace = false);
  ASN1ModuleId LoadFromImage(std::string_view name, ByteView image, bool replace = false);
  void Unload(ASN1ModuleKey module);
  /// Keeps the aliases.
  void UnloadAll();

  /// Resolves the references between modules. Aliases, if any are given, replace the earlier ones.
  bool LinkAll(std::span<const ASN1ModuleAlias> aliases = {});

  ASN1ModuleId GetModuleId(std::string_view name) const;
  std::string GetModuleName(ASN1ModuleId id) const;
  const ASN1Module* GetModule(ASN1ModuleKey module) const;
  std::vector<std::string> ListModuleNames() const;

  ASN1TypePtr FindType(ASN1ModuleKey module, std::string_view typeName) const;
  /// A module name without an alias is taken as a registry name.
  ASN1TypePtr FindTypeByAlias(std::string_view moduleName, std::string_view typeName) const;
  ASN1ValuePtr CreateValue(ASN1ModuleKey module, std::string_view typeName) const;
  std::unique_ptr<ASN1SequenceOf> CreateSequenceOf(ASN1ModuleKey module,
                                                   std::string_view elementTypeName) const;

  static Ref<ASN1Encoder> CreateBerEncoder(bool definiteLengths, bool tpkt);
  static Ref<ASN1Decoder> CreateBerDecoder(std::string_view moduleName, std::string_view typeName,
                                           bool tpkt);
  static Ref<ASN1Encoder> CreatePerEncoder(bool tpkt);
  static Ref<ASN1Decoder> CreatePerDecoder(std::string_view moduleName, std::string_view typeName,
                                           bool tpkt);

 private:
  template <typename Loader>
  ASN1ModuleId Load(std::string_view name, bool replace, Loader load);
  ASN1ModuleId TakeNewId();
  ASN1ModuleId IdOf(ASN1ModuleKey module) const;

  std::map<ASN1ModuleId, std::unique_ptr<ASN1Module>> modules_;
  ASN1ModuleId lastId_ = kASN1NoModule;
  std::map<std::string, std::string, std::less<>> aliases_;
};

}  // namespace velafon
