/*
 * Checks a parsed schema for faults that the grammar lets through, and returns the first one found
 * or nothing. Check starts with the references, goes on to the kind, constraints and tag of each
 * type, and ends with the members of each definition. The passes report through Require into one
 * shared error. Once it is set no later pass starts, which matters because the later ones follow
 * references without testing for null.
 */
#include "tools/schema_converter/checker.h"

#include <algorithm>
#include <set>

#include "asn1/module_format.h"
#include "core/format.h"

namespace velafon {
namespace {

bool FitsUnsigned(const SchemaBounds& bounds) {
  return 0 <= bounds.lower && bounds.lower <= bounds.upper && bounds.upper <= UINT32_MAX;
}

bool FitsSigned(const SchemaBounds& bounds) {
  return INT32_MIN <= bounds.lower && bounds.lower <= bounds.upper && bounds.upper <= INT32_MAX;
}

bool TakesAlphabet(ASN1Kind kind) {
  return kind == ASN1Kind::kIA5String || kind == ASN1Kind::kNumericString ||
         kind == ASN1Kind::kBMPString;
}

class Checker {
 public:
  explicit Checker(const Schema& schema) : schema_(schema) {}

  std::optional<SchemaError> Check() {
    // The later checks follow references.
    ForEachType(&Checker::CheckReferences);
    ForEachType(&Checker::CheckKind);
    ForEachType(&Checker::CheckConstraints);
    ForEachType(&Checker::CheckTag);
    for (const SchemaDefinition& definition : schema_.definitions) {
      // Find returns the first definition of a name, so a second one with the same name gets an
      // address other than its own and fails here.
      Require(schema_.Find(definition.name) == &definition, definition.type,
              Format("%s is defined twice", definition.name));
      if (!error_ && definition.type.HasMembers()) {
        CheckMembers(definition);
      }
    }
    return error_;
  }

 private:
  // Only the first failure is kept, so a pass may run on after an error without changing the
  // result. Callers build the message even when the condition holds, so its arguments must be
  // valid either way.
  void Require(bool holds, const SchemaType& where, std::string_view otherwise) {
    if (!holds && !error_) {
      error_ = SchemaError{where.line, std::string(otherwise)};
    }
  }

  void ForEachType(void (Checker::*check)(const SchemaType&)) {
    if (error_) {
      return;
    }
    for (const SchemaDefinition& definition : schema_.definitions) {
      (this->*check)(definition.type);
      for (const SchemaMember& member : definition.members) {
        (this->*check)(member.type);
      }
    }
  }

  // Walks the chain of targets from one type. A type with members has no target, so recursion
  // through a SEQUENCE component ends the walk and is accepted. A loop is caught by its length:
  // for A ::= SEQUENCE OF A, steps goes 0, 2, 4 and so on up to kAbinMaxDepth.
  void CheckReferences(const SchemaType& start) {
    const SchemaType* type = &start;
    // The linker takes two steps for a list or a tagged type: to its reference, and through that.
    for (int steps = 0; !type->target.empty() && !error_; steps += 2) {
      const SchemaDefinition* next = schema_.Find(type->target);
      Require(steps < kAbinMaxDepth, start, Format("%s is defined by itself", start.target));
      Require(next != nullptr, *type, Format("%s is not defined", type->target));
      type = next != nullptr ? &next->type : type;
    }
  }

  void CheckKind(const SchemaType& type) {
    Require(type.kind != ASN1Kind::kReal && type.kind != ASN1Kind::kGraphicString, type,
            Format("%s cannot be encoded", GetKindName(type.kind)));
    Require(type.kind != ASN1Kind::kInteger || type.range, type, "INTEGER needs a value range");
  }

  // Schema::Expand replaces a reference with its target and carries over nothing but the tag, so a
  // constraint placed on a reference would be lost. Hence each must stand on the built-in type
  // itself.
  void CheckConstraints(const SchemaType& type) {
    if (type.size) {
      Require(IsStringKind(type.kind) || IsListKind(type.kind) || type.kind == ASN1Kind::kBitString,
              type, "SIZE must stand directly on a string or a list");
      Require(FitsUnsigned(*type.size), type, "the size is empty or does not fit in 32 bits");
    }
    if (type.range) {
      Require(type.kind == ASN1Kind::kInteger, type, "a range must stand directly on INTEGER");
      Require(FitsSigned(*type.range) || (FitsUnsigned(*type.range) && !type.range->extensible),
              type, "the range is empty or does not fit in 32 bits");
    }
    if (type.alphabet) {
      Require(TakesAlphabet(type.kind), type,
              "FROM must stand directly on IA5String, NumericString or BMPString");
      const auto isAscii = [](char c) { return static_cast<uint8_t>(c) <= INT8_MAX; };
      Require(!type.alphabet->empty() && std::ranges::all_of(*type.alphabet, isAscii), type,
              "the alphabet must be ASCII characters");
    }
  }

  // A descriptor has one tag, so a tag can replace another but cannot be put around it.
  void CheckTag(const SchemaType& type) {
    if (!type.tag || type.kind != ASN1Kind::kReference) {
      return;
    }
    // Expanding a copy without the outer tag shows which tag lies beneath. Expand stops at a
    // reference to a type with members and does not look at that definition's tag, hence the
    // separate lookup. Given A ::= [0] NULL, B ::= [1] A becomes a NULL tagged [1] if both tags
    // are implicit, and is refused if either is explicit.
    const SchemaType inner = schema_.Expand({type.line, type.kind, std::nullopt, type.target});
    const bool keepsOwnTag =
        inner.kind == ASN1Kind::kReference && schema_.Find(inner.target)->type.tag;
    const bool nests = inner.tag && (IsExplicitTag(*type.tag) || IsExplicitTag(*inner.tag));
    Require(!keepsOwnTag && !nests, type, Format("%s already has a tag", type.target));
  }

  void CheckMembers(const SchemaDefinition& owner) {
    const ASN1Kind kind = owner.type.kind;
    Require(kind == ASN1Kind::kSequence || owner.extensionStart.value_or(owner.members.size()) > 0,
            owner.type, Format("%s has an empty root", owner.name));
    std::set<std::string_view> names;
    for (const SchemaMember& member : owner.members) {
      Require(names.insert(member.name).second, member.type,
              Format("%s is listed twice", member.name));
    }
    if (kind == ASN1Kind::kEnumerated) {
      CheckItems(owner);
    } else if (kind == ASN1Kind::kChoice && !schema_.automaticTags) {
      CheckAlternativeTags(owner);
    }
  }

  // PER numbers the items by their value, the run time by their place.
  void CheckItems(const SchemaDefinition& owner) {
    // One below INT32_MIN, so that the first item may have any signed 32-bit value. For a (2), b
    // (1) the second step tests 2 < 1 and fails.
    int64_t previous = int64_t{INT32_MIN} - 1;
    for (int64_t place = 0; const SchemaMember& item : owner.members) {
      const int64_t number = item.number.value_or(place);
      Require(previous < number && number <= INT32_MAX, item.type,
              "item numbers must ascend and fit in 32 bits");
      previous = number;
      ++place;
    }
  }

  void CheckAlternativeTags(const SchemaDefinition& owner) {
    std::set<ASN1Tag> tags;
    for (const SchemaMember& member : owner.members) {
      // What counts is the outermost tag: the one found along the references, else that of the
      // type with members, else the universal one. For a NULL, b NULL the same universal tag comes
      // up twice, so b is refused.
      SchemaType type = schema_.Expand(member.type);
      if (!type.tag && type.kind == ASN1Kind::kReference) {
        type = schema_.Find(type.target)->type;
      }
      const ASN1Tag tag = type.tag.value_or(GetUniversalTag(type.kind));
      Require(tag != kASN1Untagged && tags.insert(WithoutExplicitBit(tag)).second, member.type,
              Format("%s needs a tag of its own", member.name));
    }
  }

  const Schema& schema_;
  std::optional<SchemaError> error_;
};

}  // namespace

std::optional<SchemaError> CheckSchema(const Schema& schema) {
  return Checker(schema).Check();
}

}  // namespace velafon
