#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velafon {

/// The character classes of the SIP grammar (RFC 3261, 25.1), as bits of a mask.
enum ECharClass : uint32_t {
  CC_ESCAPE = 1U << 0,
  CC_SEPARATOR = 1U << 1,
  CC_TOKEN = 1U << 2,
  CC_CONTROL = 1U << 3,  ///< Includes the space.
  CC_DIGIT = 1U << 4,
  CC_LETTER = 1U << 5,
  CC_BLANK = 1U << 6,
  CC_WHITE_SPACE = 1U << 7,
  CC_LABEL = 1U << 8,       ///< One label of a host name.
  CC_PARAMCHAR = 1U << 9,   ///< What a url-parameter may hold besides token characters.
  CC_IPV6_MARK = 1U << 10,  ///< What an IPv6 address may hold besides token characters.
  CC_NON_ASCII = 1U << 11,
  CC_LOOSE_LABEL = 1U << 12,  ///< A label as some peers write it: CC_LABEL and "_".
};

using CharClassTable = std::array<uint16_t, 256>;

consteval CharClassTable InitCharClasses() {
  CharClassTable table{};
  const auto add = [&table](uint32_t classes, std::string_view members) {
    for (const char member : members) {
      table[static_cast<unsigned char>(member)] |= static_cast<uint16_t>(classes);
    }
  };
  add(CC_ESCAPE, "%&;:+!,=/'\"|?<>^()[]{}$`\\\n \t");
  add(CC_SEPARATOR, "()<>@,;:\"/[]?={}\\ \t");
  add(CC_TOKEN | CC_LABEL | CC_LETTER, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  add(CC_TOKEN | CC_LABEL | CC_DIGIT, "0123456789");
  add(CC_TOKEN | CC_LABEL, "-");
  add(CC_LOOSE_LABEL, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
  add(CC_TOKEN, ".!%*_+'~`");
  add(CC_BLANK, " \t");
  add(CC_WHITE_SPACE, " \t\r\n\v\f");
  add(CC_PARAMCHAR, "[]/:&$()");
  add(CC_IPV6_MARK, "[]:");
  for (size_t code = 0; code < table.size(); ++code) {
    if (code <= ' ' || code == '\x7f') {
      table[code] |= CC_CONTROL;
    } else if (code > '\x7f') {
      table[code] |= CC_NON_ASCII;
    }
  }
  return table;
}

inline constexpr CharClassTable kCharClasses = InitCharClasses();

/// Whether `character` belongs to any class of `mask`.
constexpr bool HasCharClass(char character, uint32_t mask) {
  return (kCharClasses[static_cast<unsigned char>(character)] & mask) != 0;
}

}  // namespace velafon
