#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velafon {

/// The bytes as a text; logs an error and fails when they are not UTF-8.
std::optional<std::string> UTF8ToCString(std::string_view bytes);

/// The bytes read as Latin-1.
std::string ANSIToCString(std::string_view bytes);

/// The bytes as a text: UTF-8 where they are valid as such, else Latin-1, which old peers send.
std::string ReceivedBytesToText(std::string_view bytes);
/// The same, keeping the bytes' own storage when they are UTF-8 already.
std::string ReceivedBytesToText(std::string&& bytes);

}  // namespace velafon
