#include "asn1/values/character_string.h"

#include <algorithm>
#include <bit>

#include "asn1/values/per_size.h"
#include "asn1/wire/ber.h"
#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr unsigned kMaxBitsPerChar = 32;
constexpr size_t kLargestIndexedAlphabet = 256;
// Below it a code is its own octet of UTF-8.
constexpr char32_t kFirstNonAscii = 0x80;

unsigned NaturalWidth(ASN1Kind kind) {
  if (kind == ASN1Kind::kNumericString) {
    return 4;
  }
  return kind == ASN1Kind::kBMPString ? 16 : 8;
}

// Aligned PER rounds the width of an index up to a power of two (X.691 27.5.2).
unsigned WidthForAlphabet(size_t size, unsigned otherwise) {
  if (size > kLargestIndexedAlphabet) {
    return otherwise;
  }
  return std::bit_ceil(static_cast<unsigned>(std::bit_width(std::max<size_t>(size, 2) - 1)));
}

unsigned WidthForType(const ASN1TypeInfo& type) {
  const bool followsAlphabet = type.kind == ASN1Kind::kBMPString ||
                               type.kind == ASN1Kind::kIA5String ||
                               type.kind == ASN1Kind::kNumericString;
  const unsigned natural = NaturalWidth(type.kind);
  return followsAlphabet && type.alphabet
             ? WidthForAlphabet(type.alphabet->GetCodes().size(), natural)
             : natural;
}

std::u32string_view NaturalAlphabet(ASN1Kind kind) {
  static const ASN1PermittedAlphabet kNumeric(kASN1NumericAlphabet);
  return kind == ASN1Kind::kNumericString ? kNumeric.GetCodes() : std::u32string_view();
}

// Octets go unaligned only at a fixed size of up to two (X.691 17.6 to 17.8); characters only when
// the most that the size allows take fewer than 16 bits (X.691 27.5.6 and 27.5.7).
bool IsAligned(const PerSizeBounds& bounds, unsigned bitsPerChar, ASN1Kind kind) {
  const uint64_t mostBits = uint64_t{bounds.upper} * bitsPerChar;
  if (kind == ASN1Kind::kOctetString) {
    return !bounds.IsFixed() || mostBits > kPerMaxUnalignedBits;
  }
  return mostBits >= kPerMaxUnalignedBits;
}

bool IsUsableWidth(unsigned bitsPerChar) {
  return bitsPerChar > 0 && bitsPerChar <= kMaxBitsPerChar;
}

}  // namespace

ASN1KnownMultiplierCharacterString::ASN1KnownMultiplierCharacterString(ASN1TypePtr type)
    : ASN1TypeBase2(std::move(type)), bitsPerChar_(WidthForType(GetType())) {}

template <typename Codes>
std::string ASN1KnownMultiplierCharacterString::ToText(Codes codes) {
  std::string text;
  text.reserve(codes.size());
  for (const char32_t code : codes) {
    if (code >= U' ' && code < kFirstNonAscii) {
      text += static_cast<char>(code);
    } else {
      AppendCharacter(text, code < U' ' || code > UINT8_MAX ? U'.' : code);
    }
  }
  return text;
}

std::string ASN1KnownMultiplierCharacterString::CodesToText(std::u32string_view codes) {
  return ToText(codes);
}

std::string ASN1KnownMultiplierCharacterString::OctetsToText(ByteView octets) {
  return ToText(octets);
}

Bytes ASN1KnownMultiplierCharacterString::GetOctets() const {
  Bytes octets(codes_.size());
  std::ranges::transform(codes_, octets.begin(),
                         [](char32_t code) { return static_cast<uint8_t>(code); });
  return octets;
}

void ASN1KnownMultiplierCharacterString::SetTextA(std::string_view text) {
  SetOctets(AsBytes(text));
}

void ASN1KnownMultiplierCharacterString::SetText(std::string_view text) {
  SetTextW(ToUtf16(text));
}

bool ASN1KnownMultiplierCharacterString::AppendChars(std::u32string_view codes) {
  if (!codes_.empty() && !codes.empty() && codes_.size() + codes.size() > kMaxAppendedCodes) {
    return false;
  }
  codes_ += codes;
  return true;
}

int ASN1KnownMultiplierCharacterString::Compare(
    const ASN1KnownMultiplierCharacterString& other) const {
  if (GetCount() != other.GetCount()) {
    return GetCount() < other.GetCount() ? -1 : 1;
  }
  return codes_.compare(other.codes_);
}

void ASN1KnownMultiplierCharacterString::SetSizeConstraint(uint32_t lower, uint32_t upper,
                                                           bool extensible) {
  ReplaceConstraint({lower, upper, extensible});
}

void ASN1KnownMultiplierCharacterString::SetPermittedAlphabet(
    std::optional<std::string_view> alphabet) {
  Reset();
  auto type = std::make_shared<ASN1TypeInfo>(GetType());
  type->alphabet = std::optional<ASN1PermittedAlphabet>(alphabet);
  ASN1TypeBase2::SetType(std::move(type));
  bitsPerChar_ = alphabet ? WidthForAlphabet(alphabet->size(), bitsPerChar_) : 0;
}

bool ASN1KnownMultiplierCharacterString::IsValid() const {
  const std::u32string_view alphabet = GetAlphabet();
  const auto isPermitted = [&](char32_t code) { return FindCode(alphabet, code).has_value(); };
  return ASN1TypeBase2::IsValid() && std::has_single_bit(bitsPerChar_) &&
         bitsPerChar_ <= (alphabet.empty() ? kMaxBitsPerChar : 8) && AllowsSize(GetCount()) &&
         (alphabet.empty() || std::ranges::all_of(codes_, isPermitted));
}

void ASN1KnownMultiplierCharacterString::Assign(const ASN1TypeBase2& other) {
  if (const auto* source = other.As<ASN1KnownMultiplierCharacterString>()) {
    codes_ = source->codes_;
  }
}

void ASN1KnownMultiplierCharacterString::Print(std::string& text, size_t /*indent*/,
                                               size_t /*step*/) const {
  const ASN1Kind kind = GetType().kind;
  const std::string name =
      IsStringKind(kind) ? GetKindName(kind) : "<ASN1KnownMultiplierCharacterString>";
  text += Format("%s %s= \"%s\"", name, GetSizeText(), GetText());
}

ASN1Status ASN1KnownMultiplierCharacterString::PerDecode(ASN1PerInputStream& stream) {
  Reset();
  const auto bounds = PerDecodeSizeBounds(stream, GetType().constraint);
  if (!bounds) {
    return bounds.GetStatus();
  }
  // The alphabet holds outside the root of the size as well (X.691 27.5.3).
  const Form form = GetPerForm();
  const ASN1Status status = PerDecodeFragments(stream, *bounds, [&](size_t count) {
    if (IsAligned(*bounds, form.bitsPerChar, GetType().kind)) {
      stream.AlignRead();
    }
    return ReadChars(stream, form, count);
  });
  if (status != kASN1Ok) {
    Reset();
  }
  return status;
}

ASN1Status ASN1KnownMultiplierCharacterString::PerEncode(ASN1PerOutputStream& stream) const {
  const auto bounds = PerEncodeSizeBounds(stream, GetType().constraint, GetCount());
  if (!bounds) {
    return bounds.GetStatus();
  }
  const Form form = GetPerForm();
  return PerEncodeFragments(stream, *bounds, GetCount(), [&](size_t first, size_t count) {
    if (IsAligned(*bounds, form.bitsPerChar, GetType().kind)) {
      stream.AlignWrite();
    }
    return WriteChars(stream, form, GetChars().substr(first, count));
  });
}

ASN1Status ASN1KnownMultiplierCharacterString::BerDecodeContents(ASN1BerInputStream& stream,
                                                                 const ASN1BerHeader& header) {
  Reset();
  const ASN1Tag segmentTag = GetUniversalTag(GetType().kind);
  if (GetOctetsPerUnit() == 1) {
    // Each octet is a code, taken as the segments are read; their lengths are within the input.
    const ASN1Status status = BerReadSegments(stream, header, segmentTag, [this](ByteView octets) {
      codes_.append(octets.begin(), octets.end());
      return true;
    });
    if (status != kASN1Ok) {
      Reset();
    }
    return status;
  }
  const auto octets = BerReadStringContents(stream, header, segmentTag);
  if (!octets) {
    return octets.GetStatus();
  }
  ASN1BitInputStream units(*octets);
  return ReadChars(units, {GetOctetsPerUnit() * 8}, octets->size() / GetOctetsPerUnit());
}

ASN1Status ASN1KnownMultiplierCharacterString::BerEncodeContents(
    ASN1BerOutputStream& stream, const ASN1BerHeader& /*header*/) const {
  return WriteChars(stream, {GetOctetsPerUnit() * 8}, codes_);
}

int32_t ASN1KnownMultiplierCharacterString::BerContentsLength(bool /*definite*/) const {
  return static_cast<int32_t>(GetOctetsPerUnit() * GetCount());
}

void ASN1KnownMultiplierCharacterString::SetType(ASN1TypePtr type) {
  bitsPerChar_ = WidthForType(*type);
  ASN1TypeBase2::SetType(std::move(type));
}

std::u32string_view ASN1KnownMultiplierCharacterString::GetAlphabet() const {
  const ASN1TypeInfo& type = GetType();
  return type.alphabet ? type.alphabet->GetCodes() : NaturalAlphabet(type.kind);
}

ASN1KnownMultiplierCharacterString::Form ASN1KnownMultiplierCharacterString::GetPerForm() const {
  // Codes go as they are when all of the alphabet's fit the width (X.691 27.5.4).
  const std::u32string_view alphabet = GetAlphabet();
  const bool codesFit =
      alphabet.empty() || std::bit_width(uint32_t{alphabet.back()}) <= bitsPerChar_;
  return {bitsPerChar_, codesFit ? std::u32string_view() : alphabet};
}

unsigned ASN1KnownMultiplierCharacterString::GetOctetsPerUnit() const {
  return GetType().kind == ASN1Kind::kBMPString ? 2 : 1;
}

ASN1Status ASN1KnownMultiplierCharacterString::ReadChars(ASN1BitInputStream& stream,
                                                         const Form& form, size_t count) {
  if (!IsUsableWidth(form.bitsPerChar) || count > stream.GetBitsLeft() / form.bitsPerChar) {
    return kASN1Failed;
  }
  codes_.reserve(codes_.size() + count);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t number = stream.ReadNumber(form.bitsPerChar).value_or(0);
    if (form.alphabet.empty()) {
      codes_.push_back(number);
    } else if (number < form.alphabet.size()) {
      codes_.push_back(form.alphabet[number]);
    } else {
      return kASN1BadIndex;
    }
  }
  return kASN1Ok;
}

ASN1Status ASN1KnownMultiplierCharacterString::WriteChars(ASN1BitOutputStream& stream,
                                                          const Form& form,
                                                          std::u32string_view codes) {
  if (!IsUsableWidth(form.bitsPerChar)) {
    return kASN1Failed;
  }
  for (const char32_t code : codes) {
    const std::optional<uint32_t> number =
        form.alphabet.empty() ? code : FindCode(form.alphabet, code);
    if (!number) {
      return kASN1Failed;
    }
    stream.WriteNumber(*number, form.bitsPerChar);
  }
  return kASN1Ok;
}

}  // namespace velafon
