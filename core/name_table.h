#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace velafon {

/// A state, error or event code, made from any enumerator or integer.
struct Code {
  template <typename T>
  requires std::is_enum_v<T> || std::is_integral_v<T>
  constexpr Code(T code) : value(static_cast<uint32_t>(code)) {}

  uint32_t value;
};

struct NamedCode {
  Code code;
  std::string_view name;
};

/// The names of a set of codes: `constexpr NamedCode kStateNames[] = {{kIdle, "Idle"}, ...};`
using NameTable = std::span<const NamedCode>;

/// What a code without a name is called. "%lu" stands for the code.
inline constexpr std::string_view kUnknownState = "(unknown state %lu)";
inline constexpr std::string_view kUnknownError = "unknown error";
inline constexpr std::string_view kUnknownNumberedError = "unknown error %lu";
inline constexpr std::string_view kUnknownErrorInParentheses = "(unknown error %lu)";

std::string NameOf(NameTable table, Code code, std::string_view unknown = kUnknownState);

/// The detail of a refusal: "operation Send in state 1 (AwaitingResponse)".
std::string OperationInState(std::string_view operation, Code state, NameTable stateNames);

}  // namespace velafon
