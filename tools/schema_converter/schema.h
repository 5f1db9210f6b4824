#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asn1/types/kind.h"

namespace velafon {

struct SchemaError {
  int line = 0;
  std::string message;
};

struct SchemaBounds {
  int64_t lower = 0;
  int64_t upper = 0;
  bool extensible = false;
};

/// A type where it is used. What has members is never written in place but named and referred to,
/// and so is the element of a list.
struct SchemaType {
  int line = 0;
  ASN1Kind kind = ASN1Kind::kUnknown;
  /// The tag that the text gives it.
  std::optional<ASN1Tag> tag;
  /// The target of a reference, or the element type of a list.
  std::string target;
  std::optional<SchemaBounds> size;
  std::optional<SchemaBounds> range;
  std::optional<std::string> alphabet;

  bool HasMembers() const {
    return kind == ASN1Kind::kSequence || kind == ASN1Kind::kChoice ||
           kind == ASN1Kind::kEnumerated;
  }
};

/// A component, an alternative or an enumeration item.
struct SchemaMember {
  std::string name;
  SchemaType type;
  bool isOptional = false;
  bool hasDefault = false;
  std::optional<int64_t> number;
};

struct SchemaDefinition {
  std::string name;
  SchemaType type;
  std::vector<SchemaMember> members;
  /// The number of members before the extension marker, if there is one.
  std::optional<size_t> extensionStart;
};

/// The definitions of one ASN.1 module.
struct Schema {
  /// With automatic tags the module is for PER only, and no tags are worked out.
  bool automaticTags = false;
  std::vector<SchemaDefinition> definitions;

  const SchemaDefinition* Find(std::string_view name) const {
    for (const SchemaDefinition& definition : definitions) {
      if (definition.name == name) {
        return &definition;
      }
    }
    return nullptr;
  }

  /// Follows references until the type is a built-in one or names one with members. The outermost
  /// tag on the way is kept. The references must be sound.
  SchemaType Expand(SchemaType type) const {
    while (type.kind == ASN1Kind::kReference && !Find(type.target)->type.HasMembers()) {
      const std::optional<ASN1Tag> outerTag = type.tag;
      type = Find(type.target)->type;
      type.tag = outerTag ? outerTag : type.tag;
    }
    return type;
  }
};

}  // namespace velafon
