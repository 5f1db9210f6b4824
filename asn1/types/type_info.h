#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "asn1/types/constraints.h"
#include "asn1/types/kind.h"
#include "asn1/wire/tag.h"

namespace velafon {

class ASN1ChoiceInfo;
class ASN1EnumerationInfo;
class ASN1SequenceInfo;
class ASN1TypeBase2;
class ASN1TypeInfo;
struct ASN1BerHeader;

using ASN1ValuePtr = std::unique_ptr<ASN1TypeBase2>;
/// A shared descriptor never changes; whoever wants a different one changes a copy.
using ASN1TypePtr = std::shared_ptr<const ASN1TypeInfo>;

/// The name of a type that is yet to be linked. An empty module name means the same module.
struct ASN1TypeReference {
  std::string moduleName;
  std::string typeName;

  bool operator==(const ASN1TypeReference&) const = default;
};

std::string GetTagText(ASN1Tag tag);

/// Describes an ASN.1 type at run time and makes its values. The members of a CHOICE, SEQUENCE or
/// ENUMERATED belong to the module that defines it, which must outlive the descriptor's use.
class ASN1TypeInfo : public std::enable_shared_from_this<ASN1TypeInfo> {
 public:
  /// `ASN1TypePtr` is the element of a list or the inner type of a tagged type.
  using KindInfo = std::variant<std::monostate, const ASN1ChoiceInfo*, const ASN1SequenceInfo*,
                                const ASN1EnumerationInfo*, ASN1TypePtr, ASN1TypeReference>;

  /// A descriptor with the universal tag of its kind.
  static std::shared_ptr<ASN1TypeInfo> Make(ASN1Kind kind, KindInfo info = {},
                                            std::optional<ASN1RangeConstraint> constraint = {});

  /// Keeps only the tag.
  void Clear();
  void Assign(const ASN1TypeInfo& other) { *this = other; }

  /// An empty value of this type; null for a kind that has no values.
  ASN1ValuePtr CreateValue() const;

  // Each is null when the descriptor has no such kind info.
  const ASN1ChoiceInfo* GetChoiceInfo() const { return GetInfo<ASN1ChoiceInfo>(); }
  const ASN1SequenceInfo* GetSequenceInfo() const { return GetInfo<ASN1SequenceInfo>(); }
  const ASN1EnumerationInfo* GetEnumerationInfo() const { return GetInfo<ASN1EnumerationInfo>(); }
  ASN1TypePtr GetInnerType() const;

  bool IsComplete() const;
  /// Compares all but the tags.
  bool IsEqual(const ASN1TypeInfo& other) const;
  /// Whether the two hold the same contents, whatever their tags and constraints. SEQUENCE OF and
  /// SET OF count as one.
  bool HasSameShape(const ASN1TypeInfo& other) const;

  /// Whether a BER header belongs to this type. `universal` says that it is the header inside an
  /// EXPLICIT tag.
  bool MatchTag(const ASN1BerHeader& header, bool universal, bool compareTag) const;
  /// The header with the universal tag; a CHOICE has none.
  std::optional<ASN1BerHeader> MakeHeader(int32_t contentsLength) const;

  std::string GetTypeName() const;
  /// The SIZE constraint as `PrintSize` gives it, or nothing.
  std::string GetSizeText() const { return constraint ? constraint->PrintSize() : ""; }
  void Dump(std::string& text, size_t indent, size_t step) const;

  ASN1Kind kind = ASN1Kind::kUnknown;
  ASN1Tag tag = kASN1Untagged;
  KindInfo info;
  std::optional<ASN1RangeConstraint> constraint;
  std::optional<ASN1PermittedAlphabet> alphabet;

 private:
  template <typename Info>
  const Info* GetInfo() const {
    const auto* held = std::get_if<const Info*>(&info);
    return held != nullptr ? *held : nullptr;
  }

  bool HasInfoOfItsKind() const;
  bool MatchForm(const ASN1BerHeader& header) const;
};

}  // namespace velafon
