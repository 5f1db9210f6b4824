#include "sip/message/parse_log.h"

#include <algorithm>

#include "core/log.h"
#include "platform/text.h"

namespace velafon {
namespace {

/// The colon before the password in a text that ends just before an "@". The text may be a
/// malformed URL, or one typed without its scheme, so this would rather hide too much.
size_t FindPasswordColon(std::string_view text) {
  const std::string lower = ToLower(text);
  size_t user = 0;
  for (const std::string_view scheme : {"sip:", "sips:"}) {
    if (const size_t at = lower.rfind(scheme); at != std::string::npos) {
      user = std::max(user, at + scheme.size());
    }
  }
  const size_t colon = text.find(':', user);
  const bool endsHeaderName = user == 0 && colon == text.find(": ");
  return endsHeaderName ? std::string_view::npos : colon;
}

}  // namespace

void LogParserNotice(std::string_view message, std::string_view text) {
  if (IsLoggingOn()) {
    Log(LogLevel::kNotice, kSIPParserLogSource) << message << PeerText(MaskURLPasswords(text));
  }
}

int ParseFailure(std::string_view message, std::string_view text, int result) {
  LogParserNotice(message, text);
  return result;
}

std::string MaskURLPasswords(std::string_view text) {
  std::string masked;
  for (size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@')) {
    const size_t colon = FindPasswordColon(text.substr(0, at));
    masked += text.substr(0, std::min(colon, at));
    masked += colon < at ? ":***@" : "@";
    text.remove_prefix(at + 1);
  }
  masked += text;
  return masked;
}

}  // namespace velafon
