/*
 * Serialises a checked schema into one block of bytes. After the magic number and the version come
 * two counted groups, first the definitions without members and then those with them, and a
 * closing zero. Each entry is a name and a type, and a type starts with a head that gives its kind
 * and tag. The fields carry no labels, so the order of the writes is the format. References are
 * looked up without testing for null, so the schema must have passed CheckSchema.
 */
#include "tools/schema_converter/image_writer.h"

#include <algorithm>
#include <span>

#include "asn1/module_format.h"
#include "platform/archive.h"

namespace velafon {
namespace {

// The code is the position in the table, so reordering a table changes the image format. WriteHead
// gives a kind that is not in kAbinKinds the shared string code.
std::optional<uint32_t> CodeOfKind(std::span<const ASN1Kind> kinds, ASN1Kind kind) {
  const auto found = std::ranges::find(kinds, kind);
  if (found == kinds.end()) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(found - kinds.begin());
}

class ImageWriter {
 public:
  explicit ImageWriter(const Schema& schema) : schema_(schema) {}

  Bytes Write() {
    out_.WriteU32(kAbinMagic);
    out_.WriteU32(kAbinVersion);
    WriteDefinitions(false);
    WriteDefinitions(true);
    out_.WriteU32(0);
    return out_.GetBytes();
  }

 private:
  void WriteCount(size_t count) { out_.WriteU32(static_cast<uint32_t>(count)); }

  void WriteDefinitions(bool withMembers) {
    const auto isWanted = [&](const SchemaDefinition& definition) {
      return definition.type.HasMembers() == withMembers;
    };
    WriteCount(std::ranges::count_if(schema_.definitions, isWanted));
    for (const SchemaDefinition& definition : schema_.definitions) {
      if (!isWanted(definition)) {
        continue;
      }
      out_.WriteNarrowString(definition.name);
      if (withMembers) {
        WriteTypeWithMembers(definition);
      } else {
        WriteType(definition.type);
      }
    }
  }

  void WriteHead(ASN1Kind kind, std::optional<ASN1Tag> tag = std::nullopt) {
    const std::optional<uint32_t> stringCode = CodeOfKind(kAbinStringKinds, kind);
    out_.WriteU32(CodeOfKind(kAbinKinds, kind).value_or(kAbinStringTypeCode));
    out_.WriteU32(tag.value_or(GetUniversalTag(kind)));
    if (stringCode) {
      out_.WriteU32(*stringCode);
    }
  }

  void WriteReference(const std::string& typeName) {
    WriteHead(ASN1Kind::kReference);
    out_.WriteNarrowString("");
    out_.WriteNarrowString(typeName);
    WriteConstraints({});
  }

  void WriteType(const SchemaType& written) {
    // After Expand a remaining reference leads to a type with members. Untagged, it is written as
    // a bare reference; tagged, it becomes a kTagged head followed by the reference. With A ::=
    // NULL, B ::= A is written as a NULL of its own that does not mention A.
    const SchemaType type = schema_.Expand(written);
    const bool isReference = type.kind == ASN1Kind::kReference;
    if (isReference && !type.tag) {
      WriteReference(type.target);
      return;
    }
    WriteHead(isReference ? ASN1Kind::kTagged : type.kind, type.tag);
    if (!type.target.empty()) {
      WriteReference(type.target);
    }
    WriteConstraints(type);
  }

  void WriteTypeWithMembers(const SchemaDefinition& definition) {
    const SchemaType& type = definition.type;
    // A CHOICE has no tag of its own that an implicit tag could replace, so a tag on it is made
    // explicit whatever the text says.
    const bool isTaggedChoice = type.tag && type.kind == ASN1Kind::kChoice;
    WriteHead(type.kind, isTaggedChoice ? *type.tag | kASN1ExplicitBit : type.tag);
    // Without a marker all members belong to the root. For a NULL, ..., b NULL the root count is
    // 1, the flag 1 and the extension count 1.
    const size_t rootCount = definition.extensionStart.value_or(definition.members.size());
    WriteCount(rootCount);
    out_.WriteU8(definition.extensionStart ? 1 : 0);
    WriteCount(definition.members.size() - rootCount);
    for (int64_t place = 0; const SchemaMember& member : definition.members) {
      WriteMember(type.kind, member, place++);
    }
    WriteConstraints({});
  }

  void WriteMember(ASN1Kind ownerKind, const SchemaMember& member, int64_t place) {
    out_.WriteNarrowString(member.name);
    if (ownerKind == ASN1Kind::kEnumerated) {
      out_.WriteU8(member.number ? 1 : 0);
      out_.WriteI32(static_cast<int32_t>(member.number.value_or(place)));
      return;
    }
    WriteType(member.type);
    if (ownerKind == ASN1Kind::kSequence) {
      out_.WriteU32((member.isOptional ? kAbinOptional : 0) |
                    (member.hasDefault ? kAbinDefault : 0));
    }
  }

  void WriteConstraints(const SchemaType& type) {
    // The flags go first because they tell which of the blocks below follow.
    out_.WriteU8((type.size ? kAbinHasSize : 0) | (type.alphabet ? kAbinHasAlphabet : 0) |
                 (type.range ? kAbinHasRange : 0));
    if (type.size) {
      WriteBounds(*type.size);
    }
    if (type.alphabet) {
      out_.WriteU8(0);
      WriteCount(type.alphabet->size());
      out_.WriteBytes(AsBytes(*type.alphabet));
    }
    if (type.range) {
      WriteBounds(*type.range);
    }
  }

  // A negative lower bound is written in two's complement: -5..10 gives 0xFFFFFFFB and 10 with the
  // signed flag, while 0..4294967295 gives 0 and 0xFFFFFFFF without it.
  void WriteBounds(const SchemaBounds& bounds) {
    out_.WriteU8((bounds.extensible ? kAbinRangeExtensible : 0) |
                 (bounds.lower < 0 ? kAbinRangeSigned : 0));
    out_.WriteU32(static_cast<uint32_t>(bounds.lower));
    out_.WriteU32(static_cast<uint32_t>(bounds.upper));
  }

  const Schema& schema_;
  ArchiveWriter out_;
};

}  // namespace

Bytes WriteSchemaImage(const Schema& schema) {
  return ImageWriter(schema).Write();
}

}  // namespace velafon
