/*
 * Reads a module by recursive descent and returns either its schema or the first error.
 * ParseModule takes one definition after another, and ParseType calls itself through ParseMembers
 * and ParseList for the types inside. Nested types that need a definition of their own are named
 * after their path and enter the schema before the one that encloses them. The methods do not stop
 * to test for errors: after a failure the token reader is at its end, which ends the loops, and
 * ParseModule looks at the error once.
 */
#include "tools/schema_converter/parser.h"

#include <algorithm>

#include "asn1/module_format.h"
#include "tools/schema_converter/checker.h"
#include "tools/schema_converter/token_reader.h"

namespace velafon {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : tokens_(text) {}

  std::variant<Schema, SchemaError> ParseModule() {
    ParseModuleHeader();
    while (!tokens_.AtEnd() && tokens_.Peek() != "END") {
      std::string name = tokens_.TakeName();
      tokens_.Expect("::=");
      schema_.definitions.push_back(ParseType(std::move(name)));
    }
    tokens_.Expect("END");
    if (!tokens_.AtEnd()) {
      tokens_.FailExpecting("the end of the file");
    }
    // A syntax error goes first, since it may leave the schema half filled; the checks run only on
    // a module that was read to its end.
    if (const auto error = tokens_.GetError() ? tokens_.GetError() : CheckSchema(schema_)) {
      return *error;
    }
    return std::move(schema_);
  }

 private:
  void ParseModuleHeader() {
    tokens_.TakeName();
    tokens_.Expect("DEFINITIONS");
    schema_.automaticTags = tokens_.Accept("AUTOMATIC");
    // AUTOMATIC also makes the default implicit. With none of the three words the default stays
    // explicit and TAGS is not expected.
    implicitByDefault_ = schema_.automaticTags || tokens_.Accept("IMPLICIT");
    if (implicitByDefault_ || tokens_.Accept("EXPLICIT")) {
      tokens_.Expect("TAGS");
    }
    tokens_.Expect("::=");
    tokens_.Expect("BEGIN");
  }

  SchemaDefinition ParseType(std::string name) {
    // The definition stays a local until it is returned, so the references to it that ParseMembers
    // and ParseList hold survive when nested types make schema_.definitions grow.
    SchemaDefinition definition{std::move(name), {tokens_.GetLine()}};
    SchemaType& type = definition.type;
    // Each level written in place adds one dot to the path, and names in the text cannot contain
    // one. The dots therefore give the depth of the recursion, and this test bounds it.
    if (std::ranges::count(definition.name, '.') > kAbinMaxDepth) {
      tokens_.Fail("types are nested too deeply");
    }
    if (tokens_.Accept("[")) {
      type.tag = ParseTag();
    }
    if (tokens_.Accept("SET")) {
      ParseList(definition, ASN1Kind::kSetOf);
      return definition;
    }
    type.kind = ParseKind();
    if (type.kind == ASN1Kind::kSequence && tokens_.Peek() != "{") {
      ParseList(definition, ASN1Kind::kSequenceOf);
    } else if (type.HasMembers()) {
      ParseMembers(definition);
    } else if (type.kind == ASN1Kind::kReference) {
      type.target = tokens_.TakeName();
    }
    while (tokens_.Accept("(")) {
      ParseConstraint(type);
      tokens_.Expect(")");
    }
    return definition;
  }

  ASN1Tag ParseTag() {
    ASN1TagClass tagClass = ASN1TagClass::kContext;
    if (tokens_.Accept("APPLICATION")) {
      tagClass = ASN1TagClass::kApplication;
    } else if (tokens_.Accept("PRIVATE")) {
      tagClass = ASN1TagClass::kPrivate;
    }
    const int64_t number = tokens_.TakeNumber();
    if (number < 0 || number >= kASN1MaxTagNumber) {
      tokens_.Fail("the tag number does not fit in 29 bits");
    }
    tokens_.Expect("]");
    // IMPLICIT must be tried before the default is consulted; in the other order a module with
    // implicit tags would leave the word unread. A bare [1] gets the explicit bit only where the
    // module default is explicit.
    const bool isExplicit =
        tokens_.Accept("EXPLICIT") || (!tokens_.Accept("IMPLICIT") && !implicitByDefault_);
    return MakeTag(tagClass, static_cast<uint32_t>(number)) | (isExplicit ? kASN1ExplicitBit : 0);
  }

  // Takes the one or two words of a built-in type; any other word is left as a reference.
  ASN1Kind ParseKind() {
    for (auto code = 0U; code <= static_cast<uint32_t>(ASN1Kind::kTagged); ++code) {
      const std::string name = GetKindName(static_cast<ASN1Kind>(code));
      const size_t blank = name.find(' ');
      if (tokens_.Accept(name.substr(0, blank))) {
        if (blank != std::string::npos) {
          tokens_.Expect(name.substr(blank + 1));
        }
        return static_cast<ASN1Kind>(code);
      }
    }
    return ASN1Kind::kReference;
  }

  void ParseList(SchemaDefinition& list, ASN1Kind kind) {
    list.type.kind = kind;
    const bool inParentheses = tokens_.Accept("(");
    if (inParentheses || tokens_.Peek() == "SIZE") {
      ParseConstraint(list.type);
    }
    if (inParentheses) {
      tokens_.Expect(")");
    }
    tokens_.Expect("OF");
    SchemaDefinition element = ParseType(list.name + ".__Element");
    // A list keeps only the name of its element type, so an element with a tag or a constraint
    // needs a definition to hold them. L ::= SEQUENCE OF INTEGER (0..7) adds L.__Element, while
    // SEQUENCE OF A just targets A.
    const SchemaType& type = element.type;
    if (type.kind == ASN1Kind::kReference && !type.tag && !type.size && !type.range &&
        !type.alphabet) {
      list.type.target = type.target;
    } else {
      list.type.target = element.name;
      schema_.definitions.push_back(std::move(element));
    }
  }

  void ParseMembers(SchemaDefinition& owner) {
    tokens_.Expect("{");
    if (tokens_.Accept("}")) {
      return;
    }
    do {
      // Only the first marker is taken here. A second one falls through to the member or item and
      // is refused there because it is not a name.
      if (!owner.extensionStart && tokens_.Accept("...")) {
        owner.extensionStart = owner.members.size();
      } else if (owner.type.kind == ASN1Kind::kEnumerated) {
        owner.members.push_back(ParseItem());
      } else {
        owner.members.push_back(ParseMember(owner));
      }
    } while (tokens_.Accept(","));
    tokens_.Expect("}");
  }

  SchemaMember ParseItem() {
    SchemaMember item{.type = {tokens_.GetLine()}};
    item.name = tokens_.TakeName();
    if (tokens_.Accept("(")) {
      item.number = tokens_.TakeNumber();
      tokens_.Expect(")");
    }
    return item;
  }

  SchemaMember ParseMember(const SchemaDefinition& owner) {
    SchemaMember member{tokens_.TakeName()};
    SchemaDefinition inPlace = ParseType(owner.name + '.' + member.name);
    member.type = inPlace.type;
    if (inPlace.type.HasMembers()) {
      // The tag moves to the reference and is cleared on the new definition. Left on both, it
      // would make CheckTag refuse the member as already tagged.
      member.type = {inPlace.type.line, ASN1Kind::kReference, inPlace.type.tag, inPlace.name};
      inPlace.type.tag.reset();
      schema_.definitions.push_back(std::move(inPlace));
    }
    if (owner.type.kind == ASN1Kind::kSequence) {
      member.isOptional = tokens_.Accept("OPTIONAL");
      member.hasDefault = !member.isOptional && tokens_.Accept("DEFAULT");
    }
    if (member.hasDefault) {
      tokens_.Take();  // Images do not keep the default value.
    }
    return member;
  }

  void ParseConstraint(SchemaType& type) {
    if (tokens_.Accept("SIZE")) {
      tokens_.Expect("(");
      type.size = ParseBounds();
      tokens_.Expect(")");
    } else if (tokens_.Accept("FROM")) {
      tokens_.Expect("(");
      type.alphabet = ParseAlphabet();
      tokens_.Expect(")");
    } else {
      type.range = ParseBounds();
    }
  }

  std::string ParseAlphabet() {
    std::string alphabet = tokens_.TakeQuotedText();
    // Sorting brings equal characters together, which std::unique needs to drop them all: "banana"
    // becomes "abn".
    std::ranges::sort(alphabet);
    alphabet.erase(std::unique(alphabet.begin(), alphabet.end()), alphabet.end());
    return alphabet;
  }

  SchemaBounds ParseBounds() {
    SchemaBounds bounds;
    bounds.lower = tokens_.TakeNumber();
    // A single number serves as both bounds, so SIZE (5) means 5..5. Whether the bounds ascend and
    // fit is left to the checker.
    bounds.upper = tokens_.Accept("..") ? tokens_.TakeNumber() : bounds.lower;
    bounds.extensible = tokens_.Accept(",");
    if (bounds.extensible) {
      tokens_.Expect("...");
    }
    return bounds;
  }

  TokenReader tokens_;
  Schema schema_;
  bool implicitByDefault_ = false;
};

}  // namespace

std::variant<Schema, SchemaError> ParseSchema(std::string_view text) {
  return Parser(text).ParseModule();
}

}  // namespace velafon
