#include "asn1/values/open_type.h"

#include "asn1/values/per_size.h"
#include "asn1/wire/chunk_list.h"
#include "core/format.h"

namespace velafon {

ASN1OpenType::ASN1OpenType(Bytes octets)
    : ASN1TypeBase2(ASN1TypeInfo::Make(ASN1Kind::kOpenType)), octets_(std::move(octets)) {}

void ASN1OpenType::Assign(const ASN1TypeBase2& other) {
  if (const auto* source = other.As<ASN1OpenType>()) {
    octets_ = source->octets_;
  }
}

void ASN1OpenType::Print(std::string& text, size_t indent, size_t step) const {
  text += Format("<open type encoding> (%lu octet(s))", octets_.size());
  PrintOctets(text, octets_, indent, step);
}

ASN1Status ASN1OpenType::PerDecode(ASN1PerInputStream& stream) {
  Reset();
  ASN1ChunkList fragments;
  const ASN1Status status = PerDecodeFragments(stream, PerSizeBounds{}, [&](size_t count) {
    std::optional<Bytes> fragment = stream.ReadOctets(count);
    if (!fragment) {
      return kASN1Failed;
    }
    fragments.AppendChunk(std::move(*fragment));
    return kASN1Ok;
  });
  if (status == kASN1Ok) {
    octets_ = fragments.GetContiguousCopy();
  }
  return status;
}

ASN1Status ASN1OpenType::PerEncode(ASN1PerOutputStream& stream) const {
  ASN1ChunkList fragments;
  fragments.SetData(octets_);
  if (octets_.size() % kPerFragmentUnit == 0) {
    fragments.AppendChunk({});  // Only a length below the fragment unit ends the value.
  }
  for (const ASN1Chunk& fragment : fragments.GetChunks()) {
    if (PerEncodeFragmentLength(stream, fragment.size()) != kASN1Ok) {
      return kASN1Failed;
    }
    stream.WriteOctets(fragment);
  }
  return kASN1Ok;
}

ASN1Result<std::unique_ptr<ASN1OpenType>> ASN1EncodeOpenType(const ASN1TypeBase2* value) {
  if (value == nullptr) {
    return kASN1NullValue;
  }
  ASN1PerOutputStream stream;
  if (const ASN1Status status = value->PerEncode(stream); status != kASN1Ok) {
    return status;
  }
  if (stream.GetSizeInBits() == 0) {
    stream.WriteOctet(0);
  }
  return std::make_unique<ASN1OpenType>(stream.GetContiguousCopy());
}

ASN1Result<ASN1ValuePtr> ASN1DecodeOpenType(const ASN1OpenType& openType, const ASN1TypeInfo& type,
                                            const ASN1PerInputStream& outer) {
  ASN1PerInputStream stream(openType.GetOctets(), outer);
  return PerDecodeNewValue(stream, type);
}

ASN1Result<ASN1ValuePtr> PerDecodeAddition(ASN1PerInputStream& stream, const ASN1TypeInfo* type) {
  auto openType = std::make_unique<ASN1OpenType>();
  if (const ASN1Status status = openType->PerDecode(stream); status != kASN1Ok) {
    return status;
  }
  if (type == nullptr) {
    return ASN1ValuePtr(std::move(openType));
  }
  return ASN1DecodeOpenType(*openType, *type, stream);
}

ASN1Status PerEncodeAddition(ASN1PerOutputStream& stream, const ASN1TypeBase2& value) {
  if (value.GetType().kind == ASN1Kind::kOpenType) {
    return value.PerEncode(stream);
  }
  const auto openType = ASN1EncodeOpenType(&value);
  return openType ? (*openType)->PerEncode(stream) : openType.GetStatus();
}

}  // namespace velafon
