/*
 * Reads and writes sequences in PER and BER. Both decoders clear the value, grow the slots to the
 * schema's size and store components by index, leaving absent ones empty. PER finds out what is
 * present from bits sent ahead of the values: an extension bit, a preamble for the root and a
 * bitmap for the additions. BER matches the tag of each element to a component instead. Both
 * encoders run CheckSlots before they write any contents, since the code after it passes over
 * empty slots without an error.
 */
#include "asn1/values/open_type.h"
#include "asn1/values/sequence.h"
#include "asn1/wire/ber.h"
#include "asn1/wire/per.h"

namespace velafon {
namespace {

// Bit 0 is the highest bit of the first octet: index 10 tests mask 0x20 in octet 1. The caller
// keeps the index within the bits it has read.
bool IsBitSet(const Bytes& bits, size_t index) {
  return (bits[index / 8] & (0x80 >> index % 8)) != 0;
}

}  // namespace

ASN1Status ASN1Sequence::PerDecode(ASN1PerInputStream& stream) {
  Reset();
  // Has to live until the components are decoded, because nested sequences and lists open their
  // own on the same stream and the depth is counted there.
  const ASN1PerInputStream::Nesting nesting(stream);
  const ASN1Status status = nesting ? PerDecodeComponents(stream) : kASN1TooDeep;
  if (status != kASN1Ok) {
    // A failure part of the way through leaves an empty sequence, not a half-filled one.
    Reset();
  }
  return status;
}

// X.691 clause 18, without extension addition groups.
ASN1Status ASN1Sequence::PerDecodeComponents(ASN1PerInputStream& stream) {
  const auto extended = PerDecodeExtensionBit(stream, GetInfo().IsExtensible());
  if (!extended) {
    return extended.GetStatus();
  }
  // StoreDecoded does not check its index, so the slots must exist before the root is read.
  // Additions beyond the schema need a second GrowTo once their number is known.
  GrowTo(GetInfo().GetCount());
  const ASN1Status status = PerDecodeRoot(stream);
  return status == kASN1Ok && *extended ? PerDecodeAdditions(stream) : status;
}

ASN1Status ASN1Sequence::PerDecodeRoot(ASN1PerInputStream& stream) {
  const ASN1SequenceInfo& info = GetInfo();
  const std::optional<Bytes> preamble = stream.ReadBits(info.GetRootOptionalCount());
  if (!preamble) {
    return kASN1Failed;
  }
  ASN1Status status = kASN1Ok;
  size_t optionalsSeen = 0;
  for (int index = 0; index < info.GetRootCount() && status == kASN1Ok; ++index) {
    const ASN1ComponentInfo& component = *info.GetMember(index);
    // The order of the test matters: a mandatory component must not use up a preamble bit. For A,
    // B OPTIONAL, C DEFAULT and the bits 01, A is read without a bit, B is absent and C is read.
    if (!component.MayBeAbsent() || IsBitSet(*preamble, optionalsSeen++)) {
      status = StoreDecoded(index, PerDecodeNewValue(stream, *component.type));
    }
  }
  return status;
}

ASN1Status ASN1Sequence::PerDecodeAdditions(ASN1PerInputStream& stream) {
  const auto length = PerDecodeNormallySmallLength(stream);
  if (!length) {
    return length.GetStatus();
  }
  const std::optional<Bytes> presence = stream.ReadBits(length->count);
  if (!presence || length->isFragment) {
    return kASN1Failed;
  }
  const int rootCount = GetInfo().GetRootCount();
  const auto additionCount = static_cast<int>(length->count);
  GrowTo(rootCount + additionCount);
  ASN1Status status = kASN1Ok;
  for (int addition = 0; addition < additionCount && status == kASN1Ok; ++addition) {
    if (IsBitSet(*presence, addition)) {
      const ASN1ComponentInfo* component = GetComponentInfo(rootCount + addition);
      // A newer sender may announce more additions than the schema has. With 2 root components, 3
      // in the schema and 3 additions, slots 3 and 4 have no component and are decoded with a null
      // type.
      const ASN1TypeInfo* type = component != nullptr ? component->type.get() : nullptr;
      status = StoreDecoded(rootCount + addition, PerDecodeAddition(stream, type));
    }
  }
  return status;
}

ASN1Status ASN1Sequence::PerEncode(ASN1PerOutputStream& stream) const {
  // Trailing empty slots do not count, so a sequence whose additions are all empty is sent as a
  // plain root.
  const bool extended = GetUsedSlotCount() > GetInfo().GetRootCount();
  ASN1Status status = CheckSlots();
  if (status == kASN1Ok) {
    status = PerEncodeExtensionBit(stream, GetInfo().IsExtensible(), extended);
  }
  if (status == kASN1Ok) {
    status = PerEncodeRoot(stream);
  }
  return status == kASN1Ok && extended ? PerEncodeAdditions(stream) : status;
}

ASN1Status ASN1Sequence::PerEncodeRoot(ASN1PerOutputStream& stream) const {
  const int rootCount = GetInfo().GetRootCount();
  // The preamble comes before all root values on the wire, which is why the components are walked
  // twice.
  for (int index = 0; index < rootCount; ++index) {
    if (GetComponentInfo(index)->MayBeAbsent()) {
      PerEncodeBit(stream, IsComponentPresent(index));
    }
  }
  ASN1Status status = kASN1Ok;
  for (int index = 0; index < rootCount && status == kASN1Ok; ++index) {
    if (const ASN1TypeBase2* value = GetComponent(index)) {
      status = value->PerEncode(stream);
    }
  }
  return status;
}

ASN1Status ASN1Sequence::PerEncodeAdditions(ASN1PerOutputStream& stream) const {
  // Needs more used slots than root components, which PerEncode has checked. For 2 root components
  // and the slots A, B, null, D, null it covers null and D, sent as the presence bits 01.
  const auto additions = GetSlots().first(GetUsedSlotCount()).subspan(GetInfo().GetRootCount());
  if (PerEncodeNormallySmallLength(stream, additions.size()).isFragment) {
    return kASN1TooLong;
  }
  for (const ASN1ValuePtr& addition : additions) {
    PerEncodeBit(stream, addition != nullptr);
  }
  for (const ASN1ValuePtr& addition : additions) {
    const ASN1Status status = addition ? PerEncodeAddition(stream, *addition) : kASN1Ok;
    if (status != kASN1Ok) {
      return status;
    }
  }
  return kASN1Ok;
}

ASN1Status ASN1Sequence::BerDecodeContents(ASN1BerInputStream& stream,
                                           const ASN1BerHeader& header) {
  Reset();
  if (!header.constructed) {
    return kASN1BerPrimitiveSequence;
  }
  GrowTo(GetInfo().GetCount());
  // Moves past the last match, so the search for the next element leaves out components already
  // filled. Elements are thus expected in schema order, and components skipped on the way stay
  // empty.
  int next = 0;
  return BerReadElements(stream, header, [&](const ASN1BerHeader& element) {
    const int index = GetInfo().FindComponentByTag(element.tag, next);
    if (index == kASN1NoIndex) {
      // An element without a matching component ends the decoding, unlike PER, where unknown
      // additions are kept.
      return kASN1Failed;
    }
    next = index + 1;
    return StoreDecoded(index, BerDecodeNewValue(stream, *GetComponentInfo(index)->type, element));
  });
}

ASN1Status ASN1Sequence::BerEncodeContents(ASN1BerOutputStream& stream,
                                           const ASN1BerHeader& header) const {
  // Additions outside the schema can be sent again in PER but not in BER. A missing component has
  // to be caught here too, as BerEncodeMembers would silently skip it.
  if (std::ssize(slots_) > GetInfo().GetCount() || CheckSlots() != kASN1Ok) {
    return kASN1Failed;
  }
  return BerEncodeMembers(stream, header, slots_);
}

int32_t ASN1Sequence::BerContentsLength(bool definite) const {
  return BerMembersLength(slots_, definite);
}

ASN1Status ASN1Sequence::StoreDecoded(int index, ASN1Result<ASN1ValuePtr> decoded) {
  slots_[index] = std::move(*decoded);
  return decoded.GetStatus();
}

}  // namespace velafon
