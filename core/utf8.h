#pragma once

// Checked conversions between UTF-8 from the wire and 8-bit characters (Latin-1), 16-bit units or
// 32-bit values. Units are taken one by one, so a surrogate pair makes two sequences. A conversion
// that fails writes nothing. For the phone's own texts, platform/text.h has simpler ones.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/utf8_sequence.h"

namespace velafon {

/// What the phone puts in place of a character that the target cannot hold.
inline constexpr char kUtf8Replacement = '.';

struct Utf8Written {
  Utf8Result result = Utf8Result::kOk;
  size_t length = 0;  ///< In elements of the buffer.
};

struct Utf8Text {
  Utf8Result result = Utf8Result::kOk;
  std::string text;  ///< Well-formed UTF-8; empty on failure.
};

size_t Utf8LengthOf8Bit(std::string_view characters);
size_t Utf8LengthOfUtf16(std::u16string_view units);
size_t Utf8LengthOfUcs4(std::u32string_view values);

/// The number of characters, or minus the code of the first error.
ptrdiff_t Utf8CountCharacters(std::string_view data);

Bytes Utf8From8Bit(std::string_view characters);
Bytes Utf8FromUtf16(std::u16string_view units);
Bytes Utf8FromUcs4(std::u32string_view values);

Utf8Written Utf8From8Bit(std::string_view characters, std::span<uint8_t> buffer);
Utf8Written Utf8FromUtf16(std::u16string_view units, std::span<uint8_t> buffer);
Utf8Written Utf8FromUcs4(std::u32string_view values, std::span<uint8_t> buffer);

std::string Utf8From8BitToByteString(std::string_view characters);
std::string Utf8FromUtf16ToByteString(std::u16string_view units);
std::string Utf8FromUcs4ToByteString(std::u32string_view values);

Utf8Written Utf8To8Bit(std::string_view data, std::span<char> buffer,
                       char replacement = kUtf8Replacement);
Utf8Written Utf8ToUtf16(std::string_view data, std::span<char16_t> buffer,
                        char16_t replacement = kUtf8Replacement);
Utf8Written Utf8ToUcs4(std::string_view data, std::span<char32_t> buffer);

/// Octets from a peer as a text of the phone. Values above 0xFFFF are replaced.
Utf8Text Utf8ToCString(ByteView data, char16_t replacement = kUtf8Replacement);
Utf8Text Utf8ByteStringToCString(std::string_view data, char16_t replacement = kUtf8Replacement);

/// A text of the phone as octets for a peer.
std::string CStringToUtf8ByteString(std::string_view text);

}  // namespace velafon
