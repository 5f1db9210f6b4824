#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "asn1/status.h"
#include "asn1/types/type_info.h"
#include "asn1/wire/ber_stream.h"

namespace velafon {

/// The headers before a value's BER contents. `inner` is written only under an EXPLICIT tag.
struct ASN1BerHeaders {
  ASN1BerHeader outer;
  ASN1BerHeader inner;
};

/// The base of every ASN.1 value: its type, and the BER frame that all types share. A failed
/// decode can leave a value partly filled. Protocol code reads values through `ASN1View` and builds
/// them with `ASN1Builder`.
class ASN1TypeBase2 {
 public:
  ASN1TypeBase2(const ASN1TypeBase2&) = delete;
  ASN1TypeBase2& operator=(const ASN1TypeBase2&) = delete;
  virtual ~ASN1TypeBase2() = default;

  const ASN1TypeInfo& GetType() const { return *type_; }

  /// Null when the value is of another class.
  template <typename T>
  T* As() {
    return dynamic_cast<T*>(this);
  }
  template <typename T>
  const T* As() const {
    return dynamic_cast<const T*>(this);
  }

  /// Empties the contents.
  virtual void Reset() {}
  /// Copies the contents, not the type, from a value of the same class; ignores any other.
  virtual void Assign(const ASN1TypeBase2& other) = 0;
  ASN1ValuePtr Clone() const;
  virtual bool IsValid() const { return type_->IsComplete(); }
  /// Appends a readable form; lines after the first are indented, by `step` more for each level.
  virtual void Print(std::string& text, size_t indent, size_t step) const;

  /// Takes on the tag and constraints of the place where the value is stored, provided the two
  /// types have the same shape.
  void AdoptType(const ASN1TypePtr& type);

  virtual ASN1Status PerDecode(ASN1PerInputStream& stream) = 0;
  virtual ASN1Status PerEncode(ASN1PerOutputStream& stream) const = 0;

  ASN1Status BerDecode(ASN1BerInputStream& stream);
  /// As `BerDecode`, for an element whose first header has been read.
  virtual ASN1Status BerDecodeElement(ASN1BerInputStream& stream, const ASN1BerHeader& outer);
  virtual ASN1Status BerDecodeContents(ASN1BerInputStream& stream, const ASN1BerHeader& header);
  virtual ASN1Status BerEncode(ASN1BerOutputStream& stream) const;
  virtual ASN1Status BerEncodeContents(ASN1BerOutputStream& stream,
                                       const ASN1BerHeader& header) const;
  virtual std::optional<ASN1BerHeaders> BerMakeHeaders(bool definite) const;
  /// The header with the universal tag.
  virtual std::optional<ASN1BerHeader> BerComputeHeader(bool definite) const;
  /// `kBerIndefiniteLength` when the contents take the indefinite form.
  virtual int32_t BerContentsLength(bool definite) const;
  bool MatchTag(const ASN1BerHeader& header, bool universal) const;

 protected:
  explicit ASN1TypeBase2(ASN1TypePtr type) : type_(std::move(type)) {}

  virtual void SetType(ASN1TypePtr type) { type_ = std::move(type); }
  void ReplaceConstraint(const ASN1RangeConstraint& constraint);
  /// Whether the type's SIZE constraint, if it has one, allows that many items.
  bool AllowsSize(size_t count) const;

  /// Reads what stands inside the EXPLICIT tag `outer`.
  ASN1Status BerDecodeExplicit(ASN1BerInputStream& stream, const ASN1BerHeader& outer);
  virtual ASN1Status BerDecodeInner(ASN1BerInputStream& stream, const ASN1BerHeader& inner);

  /// The contents length of a SEQUENCE or a list with these members; null ones are left out.
  static int32_t BerMembersLength(std::span<const ASN1ValuePtr> members, bool definite);
  static ASN1Status BerEncodeMembers(ASN1BerOutputStream& stream, const ASN1BerHeader& header,
                                     std::span<const ASN1ValuePtr> members);
  static std::vector<ASN1ValuePtr> CloneMembers(std::span<const ASN1ValuePtr> members);

  static void PrintLineBreak(std::string& text, size_t indent);
  /// Appends " = {", a hex dump and "}", or nothing when there are no octets.
  static void PrintOctets(std::string& text, ByteView octets, size_t indent, size_t step);

 private:
  ASN1TypePtr type_;
};

/// Creates a value of the type and has it decode itself.
ASN1Result<ASN1ValuePtr> PerDecodeNewValue(ASN1PerInputStream& stream, const ASN1TypeInfo& type);
/// The same in BER, for an element whose first header has been read.
ASN1Result<ASN1ValuePtr> BerDecodeNewValue(ASN1BerInputStream& stream, const ASN1TypeInfo& type,
                                           const ASN1BerHeader& header);

}  // namespace velafon
