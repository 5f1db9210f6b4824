#include "core/utf8.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "platform/text.h"

namespace velafon {
namespace {

template <typename Char>
char32_t ValueOf(Char character) {
  return static_cast<std::make_unsigned_t<Char>>(character);
}

template <typename Char>
size_t LengthOf(std::basic_string_view<Char> input) {
  size_t length = 0;
  for (const Char character : input) {
    length += Utf8LengthOfChar(ValueOf(character));
  }
  return length;
}

template <typename Char>
std::string Encode(std::basic_string_view<Char> input) {
  std::string octets;
  for (const Char character : input) {
    Utf8EncodeChar(octets, ValueOf(character));
  }
  return octets;
}

Utf8Written CopyInto(std::string_view octets, std::span<uint8_t> buffer) {
  if (octets.size() > buffer.size()) {
    return {Utf8Result::kBufferTooSmall};
  }
  std::ranges::copy(AsBytes(octets), buffer.begin());
  return {Utf8Result::kOk, octets.size()};
}

template <typename Char>
Utf8Written Decode(std::string_view data, std::span<Char> buffer, Char replacement) {
  const ptrdiff_t count = Utf8CountCharacters(data);
  if (count < 0) {
    return {static_cast<Utf8Result>(-count)};
  }
  const auto length = static_cast<size_t>(count);
  if (length > buffer.size()) {
    return {Utf8Result::kBufferTooSmall};
  }
  for (Char& target : buffer.first(length)) {
    const Utf8Char next = Utf8DecodeChar(data);
    const bool fits = next.value <= std::numeric_limits<std::make_unsigned_t<Char>>::max();
    target = fits ? static_cast<Char>(next.value) : replacement;
    data.remove_prefix(next.length);
  }
  return {Utf8Result::kOk, length};
}

}  // namespace

size_t Utf8LengthOf8Bit(std::string_view characters) {
  return LengthOf(characters);
}

size_t Utf8LengthOfUtf16(std::u16string_view units) {
  return LengthOf(units);
}

size_t Utf8LengthOfUcs4(std::u32string_view values) {
  return LengthOf(values);
}

ptrdiff_t Utf8CountCharacters(std::string_view data) {
  ptrdiff_t count = 0;
  for (; !data.empty(); ++count) {
    const Utf8Char next = Utf8DecodeChar(data);
    if (next.result != Utf8Result::kOk) {
      return -static_cast<ptrdiff_t>(next.result);
    }
    data.remove_prefix(next.length);
  }
  return count;
}

Bytes Utf8From8Bit(std::string_view characters) {
  return ToBytes(AsBytes(Encode(characters)));
}

Bytes Utf8FromUtf16(std::u16string_view units) {
  return ToBytes(AsBytes(Encode(units)));
}

Bytes Utf8FromUcs4(std::u32string_view values) {
  return ToBytes(AsBytes(Encode(values)));
}

Utf8Written Utf8From8Bit(std::string_view characters, std::span<uint8_t> buffer) {
  return CopyInto(Encode(characters), buffer);
}

Utf8Written Utf8FromUtf16(std::u16string_view units, std::span<uint8_t> buffer) {
  return CopyInto(Encode(units), buffer);
}

Utf8Written Utf8FromUcs4(std::u32string_view values, std::span<uint8_t> buffer) {
  return CopyInto(Encode(values), buffer);
}

std::string Utf8From8BitToByteString(std::string_view characters) {
  return Encode(characters);
}

std::string Utf8FromUtf16ToByteString(std::u16string_view units) {
  return Encode(units);
}

std::string Utf8FromUcs4ToByteString(std::u32string_view values) {
  return Encode(values);
}

Utf8Written Utf8To8Bit(std::string_view data, std::span<char> buffer, char replacement) {
  return Decode(data, buffer, replacement);
}

Utf8Written Utf8ToUtf16(std::string_view data, std::span<char16_t> buffer, char16_t replacement) {
  return Decode(data, buffer, replacement);
}

Utf8Written Utf8ToUcs4(std::string_view data, std::span<char32_t> buffer) {
  return Decode(data, buffer, char32_t{});
}

Utf8Text Utf8ToCString(ByteView data, char16_t replacement) {
  return Utf8ByteStringToCString(AsText(data), replacement);
}

Utf8Text Utf8ByteStringToCString(std::string_view data, char16_t replacement) {
  std::u16string units(data.size(), u'\0');
  const Utf8Written written = Utf8ToUtf16(data, units, replacement);
  units.resize(written.length);
  return {written.result, FromUtf16(units)};
}

std::string CStringToUtf8ByteString(std::string_view text) {
  return Utf8FromUtf16ToByteString(ToUtf16(text));
}

}  // namespace velafon
