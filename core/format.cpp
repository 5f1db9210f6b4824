/*
 * Hands each argument to fmt's printf formatter as the type that its variant holds.
 */
#include "core/format.h"

#include <cassert>

#include <fmt/args.h>
#include <fmt/printf.h>

namespace velafon {

std::string FormatList(std::string_view pattern, std::initializer_list<FormatArgument> arguments) {
  fmt::dynamic_format_arg_store<fmt::printf_context> store;
  for (const FormatArgument& argument : arguments) {
    std::visit([&store](const auto& value) { store.push_back(value); }, argument.Get());
  }
  // A pattern that does not fit stops a build with asserts; with NDEBUG the caller gets the bare
  // pattern instead of an exception.
  try {
    return fmt::vsprintf(fmt::string_view(pattern), fmt::printf_args(store));
  } catch (const fmt::format_error&) {
    assert(false && "the arguments do not fit the pattern");
    return std::string(pattern);
  }
}

}  // namespace velafon
