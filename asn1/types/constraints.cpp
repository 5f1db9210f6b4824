#include "asn1/types/constraints.h"

#include <algorithm>

#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

int32_t Signed(uint32_t pattern) {
  return static_cast<int32_t>(pattern);
}

}  // namespace

bool ASN1RangeConstraint::RootContains(uint32_t value) const {
  return isSigned ? Signed(lower) <= Signed(value) && Signed(value) <= Signed(upper)
                  : lower <= value && value <= upper;
}

std::string ASN1RangeConstraint::PrintSize() const {
  const char* marker = extensible ? ", ..." : "";
  return lower == upper ? Format("(SIZE(%lu%s)) ", lower, marker)
                        : Format("(SIZE(%lu..%lu%s)) ", lower, upper, marker);
}

std::string ASN1RangeConstraint::PrintRange() const {
  if (extensible) {
    return Format("(%d..%d, ...) ", Signed(lower), Signed(upper));
  }
  return isSigned ? Format("(%d..%d) ", Signed(lower), Signed(upper))
                  : Format("(%lu..%lu) ", lower, upper);
}

std::optional<uint32_t> FindCode(std::u32string_view codes, char32_t code) {
  const auto found = std::ranges::find_if(codes, [code](char32_t other) { return other >= code; });
  if (found == codes.end() || *found != code) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(found - codes.begin());
}

void ASN1PermittedAlphabet::SetFromText(std::string_view text) {
  Clear();
  for (const char octet : text) {
    codes_.push_back(static_cast<uint8_t>(octet));
  }
}

bool ASN1PermittedAlphabet::IsEqual(const ASN1PermittedAlphabet& other) const {
  return !codes_.empty() && codes_ == other.codes_;
}

std::string ASN1PermittedAlphabet::Print() const {
  const std::string characters = FromUtf16(std::u16string(codes_.begin(), codes_.end()));
  return Format("(%lu char(s)) \"%s\"", codes_.size(), codes_.empty() ? "<NULL>" : characters);
}

}  // namespace velafon
