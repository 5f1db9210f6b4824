/*
 * Gives ASN.1 values their common BER framing, along with type adoption, cloning and helpers for
 * values made of members. Decoding reads a header, matches it to the type's tag, takes off an
 * explicit tag if there is one and then calls the virtual BerDecodeContents. Encoding works out
 * both headers first, because a definite length stands ahead of the contents it measures, and then
 * calls BerEncodeContents. Values can share one type object, so a change of type swaps the pointer
 * and does not edit the object.
 */
#include "asn1/values/value.h"

#include "asn1/wire/ber.h"
#include "core/octet_buffer.h"

namespace velafon {
namespace {

// Runs after the inner element is read, while the stream is still limited to the outer contents.
// If the outer length is 5 and the inner element takes 3 octets, 16 bits are left and the value is
// refused. An indefinite length needs an end-of-contents marker instead.
ASN1Status ReadEndOfExplicitTag(ASN1BerInputStream& stream, const ASN1BerHeader& outer) {
  if (!outer.IsIndefinite()) {
    return stream.GetBitsLeft() == 0 ? kASN1Ok : kASN1BerWrongEndOfContents;
  }
  const std::optional<ASN1BerHeader> end = BerReadHeader(stream);
  if (!end) {
    return kASN1BerNoEndOfContents;
  }
  return end->IsEndOfContents() ? kASN1Ok : kASN1BerWrongEndOfContents;
}

// Yields either a complete value or a status. A value whose decoding failed is destroyed here, so
// callers never see it half filled.
template <typename Decode>
ASN1Result<ASN1ValuePtr> DecodeNewValue(const ASN1TypeInfo& type, Decode decode) {
  ASN1ValuePtr value = type.CreateValue();
  const ASN1Status status = value ? decode(*value) : kASN1Failed;
  if (status != kASN1Ok) {
    return status;
  }
  return value;
}

}  // namespace

ASN1Result<ASN1ValuePtr> PerDecodeNewValue(ASN1PerInputStream& stream, const ASN1TypeInfo& type) {
  return DecodeNewValue(type, [&](ASN1TypeBase2& value) { return value.PerDecode(stream); });
}

ASN1Result<ASN1ValuePtr> BerDecodeNewValue(ASN1BerInputStream& stream, const ASN1TypeInfo& type,
                                           const ASN1BerHeader& header) {
  return DecodeNewValue(
      type, [&](ASN1TypeBase2& value) { return value.BerDecodeElement(stream, header); });
}

// Creating the copy from the same type gives it the same schema, which ASN1Sequence::Assign
// insists on before it copies anything.
ASN1ValuePtr ASN1TypeBase2::Clone() const {
  ASN1ValuePtr clone = type_->CreateValue();
  if (clone) {
    clone->Assign(*this);
  }
  return clone;
}

void ASN1TypeBase2::Print(std::string& text, size_t /*indent*/, size_t /*step*/) const {
  text += "<ASN1TypeBase2>";
}

// Keeps the current type if the new one is null, identical or of another shape, and does not
// report which. SetType is virtual, so a list can pass the change on to its elements.
void ASN1TypeBase2::AdoptType(const ASN1TypePtr& type) {
  if (type && type != type_ && type->HasSameShape(*type_)) {
    SetType(type);
  }
}

ASN1Status ASN1TypeBase2::BerDecode(ASN1BerInputStream& stream) {
  const std::optional<ASN1BerHeader> outer = BerReadHeader(stream);
  return outer ? BerDecodeElement(stream, *outer) : kASN1Failed;
}

ASN1Status ASN1TypeBase2::BerDecodeElement(ASN1BerInputStream& stream, const ASN1BerHeader& outer) {
  if (!MatchTag(outer, false)) {
    return kASN1BerWrongHeader;
  }
  return IsExplicitTag(type_->tag) ? BerDecodeExplicit(stream, outer)
                                   : BerDecodeContents(stream, outer);
}

ASN1Status ASN1TypeBase2::BerDecodeExplicit(ASN1BerInputStream& stream,
                                            const ASN1BerHeader& outer) {
  if (!IsSameTag(type_->tag, outer.tag)) {
    return kASN1BerWrongHeader;
  }
  // Limits reading to the outer element for as long as it lives, so it must stay in scope until
  // ReadEndOfExplicitTag has checked what is left.
  const ASN1BerInputStream::Contents contents(stream, outer);
  const std::optional<ASN1BerHeader> inner = contents ? BerReadHeader(stream) : std::nullopt;
  if (!inner) {
    return kASN1BerNoInnerHeader;
  }
  const ASN1Status status = BerDecodeInner(stream, *inner);
  return status == kASN1Ok ? ReadEndOfExplicitTag(stream, outer) : status;
}

ASN1Status ASN1TypeBase2::BerDecodeInner(ASN1BerInputStream& stream, const ASN1BerHeader& inner) {
  return MatchTag(inner, true) ? BerDecodeContents(stream, inner) : kASN1BerWrongInnerHeader;
}

// The fallback for types without BER contents of their own: the tag may match, but decoding still
// fails.
ASN1Status ASN1TypeBase2::BerDecodeContents(ASN1BerInputStream& /*stream*/,
                                            const ASN1BerHeader& /*header*/) {
  return kASN1Failed;
}

ASN1Status ASN1TypeBase2::BerEncode(ASN1BerOutputStream& stream) const {
  // Both headers are ready before the first octet is written, so a failure here leaves the stream
  // untouched.
  const std::optional<ASN1BerHeaders> headers = BerMakeHeaders(stream.definiteLengths);
  if (!headers) {
    return kASN1Failed;
  }
  BerWriteHeader(stream, headers->outer);
  if (!IsExplicitTag(type_->tag)) {
    return BerEncodeContents(stream, headers->outer);
  }
  BerWriteHeader(stream, headers->inner);
  const ASN1Status status = BerEncodeContents(stream, headers->inner);
  // Closes the outer tag alone. The inner contents write their own marker, as BerEncodeMembers
  // does, so an explicitly tagged sequence of indefinite length ends with two markers.
  if (headers->outer.IsIndefinite()) {
    BerWriteEndOfContents(stream);
  }
  return status;
}

ASN1Status ASN1TypeBase2::BerEncodeContents(ASN1BerOutputStream& /*stream*/,
                                            const ASN1BerHeader& /*header*/) const {
  return kASN1Failed;
}

std::optional<ASN1BerHeaders> ASN1TypeBase2::BerMakeHeaders(bool definite) const {
  std::optional<ASN1BerHeader> inner = BerComputeHeader(definite);
  if (!inner) {
    return std::nullopt;
  }
  // Marks values made of nested elements as constructed; ASN1Sequence refuses contents without
  // this flag when decoding.
  if (type_->kind == ASN1Kind::kSequence || IsListKind(type_->kind)) {
    inner->constructed = true;
  }
  const ASN1Tag tag = WithoutExplicitBit(type_->tag);
  if (IsExplicitTag(type_->tag)) {
    // The outer length covers the whole inner element, header included: 3 octets of contents
    // behind a 2-octet inner header give an outer length of 5. Without an explicit tag, the type's
    // tag takes the place of the inner one and the length stays 3.
    return ASN1BerHeaders{{tag, true, BerElementSize(*inner)}, *inner};
  }
  return ASN1BerHeaders{{tag, inner->constructed, inner->length}, *inner};
}

std::optional<ASN1BerHeader> ASN1TypeBase2::BerComputeHeader(bool definite) const {
  return type_->MakeHeader(BerContentsLength(definite));
}

// A type that does not compute its length reports it as indefinite, and BerMembersLength passes
// that on to the value around it.
int32_t ASN1TypeBase2::BerContentsLength(bool /*definite*/) const {
  return kBerIndefiniteLength;
}

bool ASN1TypeBase2::MatchTag(const ASN1BerHeader& header, bool universal) const {
  return type_->MatchTag(header, universal, true);
}

// Works on a copy, since other values may hold the same type object and must keep their
// constraint.
void ASN1TypeBase2::ReplaceConstraint(const ASN1RangeConstraint& constraint) {
  auto type = std::make_shared<ASN1TypeInfo>(*type_);
  type->constraint = constraint;
  type_ = std::move(type);
}

bool ASN1TypeBase2::AllowsSize(size_t count) const {
  const std::optional<ASN1RangeConstraint>& size = type_->constraint;
  return !size || size->Contains(static_cast<uint32_t>(count));
}

// Adds up whole elements, headers included: members with 1 and 4 octets of contents and 2-octet
// headers give 3 + 6 = 9. One member of indefinite length makes the whole indefinite. Null members
// add nothing, which must match what BerEncodeMembers writes.
int32_t ASN1TypeBase2::BerMembersLength(std::span<const ASN1ValuePtr> members, bool definite) {
  if (!definite) {
    return kBerIndefiniteLength;
  }
  int32_t total = 0;
  for (const ASN1ValuePtr& member : members) {
    if (!member) {
      continue;
    }
    const std::optional<ASN1BerHeaders> headers = member->BerMakeHeaders(definite);
    if (!headers || headers->outer.IsIndefinite()) {
      return kBerIndefiniteLength;
    }
    total += BerElementSize(headers->outer);
  }
  return total;
}

ASN1Status ASN1TypeBase2::BerEncodeMembers(ASN1BerOutputStream& stream, const ASN1BerHeader& header,
                                           std::span<const ASN1ValuePtr> members) {
  for (const ASN1ValuePtr& member : members) {
    // Null members are skipped because a sequence may have absent components. Callers for whom a
    // gap is an error check for it beforehand.
    if (const ASN1Status status = member ? member->BerEncode(stream) : kASN1Ok; status != kASN1Ok) {
      return status;
    }
  }
  if (header.IsIndefinite()) {
    BerWriteEndOfContents(stream);
  }
  return kASN1Ok;
}

// Null members stay null in the copy, so slot indexes keep their meaning.
std::vector<ASN1ValuePtr> ASN1TypeBase2::CloneMembers(std::span<const ASN1ValuePtr> members) {
  std::vector<ASN1ValuePtr> clones;
  clones.reserve(members.size());
  for (const ASN1ValuePtr& member : members) {
    clones.push_back(member ? member->Clone() : nullptr);
  }
  return clones;
}

void ASN1TypeBase2::PrintLineBreak(std::string& text, size_t indent) {
  text.append("\n").append(indent, ' ');
}

void ASN1TypeBase2::PrintOctets(std::string& text, ByteView octets, size_t indent, size_t step) {
  // Without octets nothing is added, not even empty braces, and the caller's heading stands alone.
  if (octets.empty()) {
    return;
  }
  text += " = {";
  PrintLineBreak(text, indent + step);
  AppendHexDump(text, octets, indent + step);
  PrintLineBreak(text, indent);
  text += '}';
}

}  // namespace velafon
