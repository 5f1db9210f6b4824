/*
 * Turns received bytes into text after one shared check for well-formed UTF-8. One conversion
 * fails on bad bytes, another falls back to Latin-1 for the whole input.
 */
#include "sip/message/text_conversion.h"

#include <utility>

#include "core/log.h"
#include "platform/text.h"
#include "sip/message/lexer.h"

namespace velafon {
namespace {

// Jumps over ASCII runs and checks only the characters between them. Empty input is well formed.
bool IsWellFormedUtf8(std::string_view bytes) {
  for (TakeUntilClass(bytes, CC_NON_ASCII); !bytes.empty(); TakeUntilClass(bytes, CC_NON_ASCII)) {
    if (!ConsumeCharacter(bytes)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> UTF8ToCString(std::string_view bytes) {
  if (!IsWellFormedUtf8(bytes)) {
    Log(LogLevel::kError, "SIP") << BoldOn << "Failed to convert to UNICODE!" << BoldOff;
    return std::nullopt;
  }
  return std::string(bytes);
}

std::string ANSIToCString(std::string_view bytes) {
  return FromLatin1(bytes);
}

std::string ReceivedBytesToText(std::string_view bytes) {
  return IsWellFormedUtf8(bytes) ? std::string(bytes) : ANSIToCString(bytes);
}

// The check only reads a view, so the string is still whole when it is moved.
std::string ReceivedBytesToText(std::string&& bytes) {
  return IsWellFormedUtf8(bytes) ? std::move(bytes) : ANSIToCString(bytes);
}

}  // namespace velafon
