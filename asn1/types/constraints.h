#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velafon {

/// The value range of an INTEGER, or the SIZE constraint of a string or a list.
struct ASN1RangeConstraint {
  uint32_t lower = 0;
  uint32_t upper = 0;
  bool extensible = false;
  /// Whether the bounds and values are the bit patterns of signed numbers.
  bool isSigned = false;

  bool IsOrdered() const { return RootContains(lower); }
  bool RootContains(uint32_t value) const;
  /// An extensible constraint contains everything.
  bool Contains(uint32_t value) const { return extensible || RootContains(value); }

  // Both texts end in a blank.
  std::string PrintSize() const;
  std::string PrintRange() const;

  bool operator==(const ASN1RangeConstraint&) const = default;
};

/// The characters of NumericString (X.680 37.2).
inline constexpr std::string_view kASN1NumericAlphabet = " 0123456789";

/// The index of a code among codes in ascending order.
std::optional<uint32_t> FindCode(std::u32string_view codes, char32_t code);

/// The characters that a string type permits, in ascending order.
class ASN1PermittedAlphabet {
 public:
  ASN1PermittedAlphabet() = default;
  explicit ASN1PermittedAlphabet(std::string_view text) { SetFromText(text); }

  void Clear() { codes_.clear(); }
  /// One code for each octet.
  void SetFromText(std::string_view text);
  void SetCodes(std::u32string_view codes) { codes_ = codes; }

  std::u32string_view GetCodes() const { return codes_; }
  std::optional<uint32_t> IndexOf(char32_t code) const { return FindCode(codes_, code); }
  /// An alphabet without codes equals no other.
  bool IsEqual(const ASN1PermittedAlphabet& other) const;
  std::string Print() const;

 private:
  std::u32string codes_;
};

}  // namespace velafon
