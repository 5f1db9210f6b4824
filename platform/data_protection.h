#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velafon {

/// Encrypts a secret for the current user, as printable text that is marked as protected. The
/// user's key is made on first use; nothing is returned when it cannot be read or stored.
std::optional<std::string> ProtectText(std::string_view secret);

/// Whether a stored text carries the mark of `ProtectText`.
bool IsProtectedText(std::string_view text);

/// The secret again; nothing when the text was altered or made with another key.
std::optional<std::string> UnprotectText(std::string_view text);

}  // namespace velafon
