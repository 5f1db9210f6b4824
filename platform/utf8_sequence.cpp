/*
 * Encodes and decodes single characters from one table of six forms, indexed by length minus one.
 * Both directions take the first octet's mark and payload from it, and its smallest values serve
 * to choose the length when writing and to refuse overlong forms when reading.
 */
#include "platform/utf8_sequence.h"

#include <array>
#include <bit>
#include <cstdint>

namespace velafon {
namespace {

struct Form {
  char32_t smallest;
  uint8_t mark;     // The fixed bits of the first octet,
  uint8_t payload;  // and those that belong to the value.
};

// For lengths of one to six octets.
constexpr std::array<Form, 6> kForms = {{{0, 0x00, 0x7F},
                                         {0x80, 0xC0, 0x1F},
                                         {0x800, 0xE0, 0x0F},
                                         {0x10000, 0xF0, 0x07},
                                         {0x200000, 0xF8, 0x03},
                                         {0x4000000, 0xFC, 0x01}}};

constexpr uint8_t kFollowingMark = 0x80;
constexpr uint8_t kFollowingPayload = 0x3F;
constexpr size_t kFollowingBits = 6;

}  // namespace

size_t Utf8LengthOfChar(char32_t value) {
  size_t length = 1;
  // kForms[length] is the form one octet longer. 0x20AC reaches 0x800 but not 0x10000, so it takes
  // three octets.
  while (length < kForms.size() && value >= kForms[length].smallest) {
    ++length;
  }
  return length;
}

size_t Utf8EncodeChar(std::string& out, char32_t value) {
  const size_t length = Utf8LengthOfChar(value);
  const Form& form = kForms[length - 1];
  size_t shift = kFollowingBits * (length - 1);
  // The top bits go first, then six per octet: 0x20AC starts with a shift of 12 and gives E2 82
  // AC.
  out += static_cast<char>(form.mark | (value >> shift & form.payload));
  while (shift > 0) {
    shift -= kFollowingBits;
    out += static_cast<char>(kFollowingMark | (value >> shift & kFollowingPayload));
  }
  return length;
}

Utf8Char Utf8DecodeChar(std::string_view data) {
  if (data.empty()) {
    return {Utf8Result::kCutShort};
  }
  const auto first = static_cast<uint8_t>(data.front());
  // The leading one bits give the length. None means ASCII, a single one marks a following octet,
  // and FE and FF have too many.
  const auto length = static_cast<size_t>(std::countl_one(first));
  if (length == 0) {
    return {Utf8Result::kOk, first, 1};
  }
  if (length == 1 || length > kForms.size()) {
    return {Utf8Result::kInvalidFirstOctet};
  }
  // Checked before the following octets, so E2 41 at the end of the data is cut short, not
  // invalid.
  if (data.size() < length) {
    return {Utf8Result::kCutShort};
  }
  const Form& form = kForms[length - 1];
  char32_t value = first & form.payload;
  for (const uint8_t octet : data.substr(1, length - 1)) {
    if ((octet & ~kFollowingPayload) != kFollowingMark) {
      return {Utf8Result::kInvalidFollowingOctet};
    }
    value = value << kFollowingBits | (octet & kFollowingPayload);
  }
  // C0 AF decodes to 0x2F, which fits one octet, so it is refused.
  if (value < form.smallest) {
    return {Utf8Result::kOverlong};
  }
  return {Utf8Result::kOk, value, length};
}

}  // namespace velafon
