/*
 * Lets printf patterns take typed values: each argument is reduced at compile time to one of a few
 * types in a variant, and a single function that is no template does the formatting. Text is held
 * as a view, so a FormatArgument must not outlive the string it was made from.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace velafon {

/// One value for Format, with its type.
class FormatArgument {
 public:
  using Value = std::variant<char, int32_t, uint32_t, int64_t, uint64_t, double, std::string_view,
                             const void*>;

  // Not explicit, since the braced list in Format relies on the implicit conversion.
  template <typename T>
  FormatArgument(const T& value) : value_(Convert(value)) {}

  const Value& Get() const { return value_; }

 private:
  template <typename T>
  static Value Convert(const T& value) {
    if constexpr (std::is_convertible_v<T, std::string_view>) {
      return std::string_view(value);
    } else if constexpr (std::is_enum_v<T>) {
      // Goes round again with the underlying type, so an enumerator based on uint8_t ends as a
      // uint32_t.
      return Convert(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, char> || !std::is_integral_v<T>) {
      return value;
    } else if constexpr (sizeof(T) <= sizeof(int32_t)) {
      // A bool comes here as an unsigned type, so true becomes 1.
      return static_cast<std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>>(value);
    } else {
      return static_cast<std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>>(value);
    }
  }

  Value value_;
};

std::string FormatList(std::string_view pattern, std::initializer_list<FormatArgument> arguments);

/// Type-safe sprintf that ignores the locale: "%s" takes any text, "%lu" any integer or enumerator.
template <typename... Arguments>
std::string Format(std::string_view pattern, const Arguments&... arguments) {
  return FormatList(pattern, {arguments...});
}

}  // namespace velafon
