#include "core/octet_buffer.h"

#include <algorithm>

#include "core/format.h"
#include "platform/text.h"

namespace velafon {

void AppendHexDump(std::string& text, ByteView octets, size_t indent) {
  for (size_t offset = 0; offset < octets.size(); offset += kOctetsPerDumpLine) {
    if (offset > 0) {
      text.append("\n").append(indent, ' ');
    }
    const ByteView line =
        octets.subspan(offset, std::min(kOctetsPerDumpLine, octets.size() - offset));
    text += Format("%08X: ", offset);
    for (size_t i = 0; i < kOctetsPerDumpLine; ++i) {
      if (i == kOctetsPerDumpLine / 2) {
        text += "  ";
      }
      text += i < line.size() ? Format("%02x ", line[i]) : "   ";
    }
    text += " " + PrintableCharacters(line);
  }
}

std::string PrintableCharacters(ByteView octets) {
  constexpr uint8_t kFirstPrintableBeyondAscii = 0xA0;
  std::string text;
  for (const uint8_t octet : octets) {
    const bool printable = (octet >= ' ' && octet <= '~') || octet >= kFirstPrintableBeyondAscii;
    AppendCharacter(text, printable ? octet : '.');
  }
  return text;
}

}  // namespace velafon
