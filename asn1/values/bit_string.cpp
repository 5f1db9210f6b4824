#include "asn1/values/bit_string.h"

#include "asn1/values/per_size.h"
#include "asn1/wire/ber.h"
#include "core/format.h"

namespace velafon {
namespace {

constexpr uint8_t kMaxSpareBits = 7;

// Only a fixed size of up to two octets goes unaligned. The padding comes after the length
// (X.691 16.11), so a short length shares the octet of what came before.
bool IsAligned(const PerSizeBounds& bounds) {
  return bounds.lower != bounds.upper || bounds.upper > kPerMaxUnalignedBits;
}

}  // namespace

bool ASN1BitString::SetBits(ByteView octets, size_t count) {
  ASN1BitOutputStream bits;
  const bool fits = count == 0 || (OctetsForBits(count) <= octets.size() && AllowsSize(count));
  if (fits) {
    bits.WriteBits(count, octets);
  }
  bits_ = std::move(bits);
  return fits;
}

bool ASN1BitString::Append(const ASN1BitString& other) {
  ASN1BitOutputStream joined = bits_;
  joined.WriteBits(other.GetCount(), other.GetBits());
  return SetBits(joined);
}

void ASN1BitString::SetSizeConstraint(uint32_t lower, uint32_t upper, bool extensible) {
  ReplaceConstraint({lower, upper, extensible});
}

bool ASN1BitString::IsValid() const {
  return GetType().kind == ASN1Kind::kBitString && (GetCount() == 0 || AllowsSize(GetCount()));
}

void ASN1BitString::Assign(const ASN1TypeBase2& other) {
  if (const auto* source = other.As<ASN1BitString>()) {
    SetBits(source->bits_);
  }
}

void ASN1BitString::Print(std::string& text, size_t indent, size_t step) const {
  text += Format("BIT STRING %s(%lu bit(s))", GetType().GetSizeText(), GetCount());
  PrintOctets(text, GetBits(), indent, step);
}

ASN1Status ASN1BitString::PerDecode(ASN1PerInputStream& stream) {
  Reset();
  const auto bounds = PerDecodeSizeBounds(stream, GetType().constraint);
  if (!bounds) {
    return bounds.GetStatus();
  }
  ASN1BitOutputStream gathered;
  const ASN1Status status = PerDecodeFragments(stream, *bounds, [&](size_t count) {
    if (IsAligned(*bounds)) {
      stream.AlignRead();
    }
    const std::optional<Bytes> fragment = stream.ReadBits(count);
    if (!fragment) {
      return kASN1Failed;
    }
    gathered.WriteBits(count, *fragment);
    return kASN1Ok;
  });
  if (status != kASN1Ok) {
    return status;
  }
  return SetBits(gathered) ? kASN1Ok : kASN1OutsideConstraint;
}

ASN1Status ASN1BitString::PerEncode(ASN1PerOutputStream& stream) const {
  const auto& size = GetType().constraint;
  // An empty value stands for the fewest zero bits that the type allows.
  const size_t count = GetCount() == 0 && size && !size->extensible ? size->lower : GetCount();
  Bytes bits = bits_.GetContiguousCopy();
  bits.resize(OctetsForBits(count));

  const auto bounds = PerEncodeSizeBounds(stream, size, count);
  if (!bounds) {
    return bounds.GetStatus();
  }
  return PerEncodeFragments(stream, *bounds, count, [&](size_t first, size_t fragmentCount) {
    if (IsAligned(*bounds)) {
      stream.AlignWrite();
    }
    stream.WriteBits(fragmentCount, ByteView(bits).subspan(first / 8));
    return kASN1Ok;
  });
}

ASN1Status ASN1BitString::BerDecodeContents(ASN1BerInputStream& stream,
                                            const ASN1BerHeader& header) {
  ASN1BitOutputStream gathered;
  const ASN1Status status =
      BerReadSegments(stream, header, GetUniversalTag(ASN1Kind::kBitString), [&](ByteView segment) {
        if (segment.size() < 2) {
          return true;
        }
        const uint8_t spareBits = segment.front();
        if (spareBits > kMaxSpareBits) {
          return false;
        }
        gathered.WriteBits((segment.size() - 1) * 8 - spareBits, segment.subspan(1));
        return true;
      });
  if (status != kASN1Ok) {
    return status;
  }
  return SetBits(gathered) ? kASN1Ok : kASN1OutsideConstraint;
}

ASN1Status ASN1BitString::BerEncodeContents(ASN1BerOutputStream& stream,
                                            const ASN1BerHeader& /*header*/) const {
  stream.WriteOctet(static_cast<uint8_t>(GetBits().size() * 8 - GetCount()));
  stream.WriteOctets(GetBits());
  return kASN1Ok;
}

int32_t ASN1BitString::BerContentsLength(bool /*definite*/) const {
  return static_cast<int32_t>(GetBits().size()) + 1;
}

}  // namespace velafon
