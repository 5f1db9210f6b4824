#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "asn1/module_reader.h"

namespace velafon {

class ASN1ModuleRegistry;

/// The types of one schema module, read from its binary image. Values of these types must not be
/// used after the module is cleared or destroyed.
class ASN1Module {
 public:
  explicit ASN1Module(std::string name) : name_(std::move(name)) {}

  const std::string& GetName() const { return name_; }

  // These link the module within itself. A failure leaves it empty.
  bool LoadImage(ByteView image);
  bool LoadFile(const std::string& path);
  bool LoadResource(uint32_t resourceId);
  void Clear();

  /// Replaces references by the types they name. Without a registry, references to other modules
  /// stay as they are.
  bool Link(const ASN1ModuleRegistry* registry);

  // These give null when the module has no such type.
  ASN1TypePtr FindType(std::string_view typeName) const;
  std::shared_ptr<ASN1TypeInfo> FindTypeCopy(std::string_view typeName) const;
  ASN1TypePtr FindTypeByTag(ASN1Tag tag) const;
  ASN1ValuePtr CreateValue(std::string_view typeName) const;
  ASN1ValuePtr CreateValueByTag(ASN1Tag tag) const;

  std::vector<std::string> ListTypeNames() const;

 private:
  bool Parse(ASN1ModuleReader& reader);
  bool ParseTopLevelTypes(ASN1ModuleReader& reader);
  void ParseInnerTypes(ASN1ModuleReader& reader);
  /// The type with its references replaced; null when one of them cannot be.
  ASN1TypePtr Resolve(const ASN1TypePtr& type, const ASN1ModuleRegistry* registry, int depth) const;

  std::string name_;
  std::map<std::string, ASN1TypePtr, std::less<>> types_;
  ASN1MemberTables tables_;
};

}  // namespace velafon
