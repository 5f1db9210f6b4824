#pragma once

#include <cstddef>
#include <string>

#include "platform/bytes.h"

namespace velafon {

/// Owned octets that pass between the codecs, the log and files.
using COctetBuffer = Bytes;

inline constexpr size_t kOctetsPerDumpLine = 16;

/// Appends lines of offset, octets and characters. All but the first are indented.
void AppendHexDump(std::string& text, ByteView octets, size_t indent = 0);

/// The character column of a dump: "." stands for what cannot be printed.
std::string PrintableCharacters(ByteView octets);

}  // namespace velafon
