/*
 * Opens the stack's log records and masks credentials in message text line by line, digest
 * responses first and URL passwords after them.
 */
#include "sip/stack/sip_log.h"

#include <algorithm>

#include "platform/text.h"
#include "sip/message/lexer.h"
#include "sip/message/parse_log.h"

namespace velafon {
namespace {

// The name is sought in a lower-case copy, and the original is cut at the same offsets. The value
// is dropped up to the next comma, carriage return or end of line: response="ab12", uri="x"
// becomes response="***", uri="x".
std::string MaskDigestResponses(std::string_view line) {
  constexpr std::string_view kName = "response=";
  const std::string lower = ToLower(line);
  std::string masked;
  size_t done = 0;
  for (size_t at = lower.find(kName); at != std::string::npos; at = lower.find(kName, done)) {
    masked += line.substr(done, at + kName.size() - done);
    masked += "\"***\"";
    done = std::min(line.find_first_of(",\r", at), line.size());
  }
  return masked.append(line.substr(done));
}

}  // namespace

LogStream LogSIPInfo(uint32_t context, std::string_view source) {
  LogStream log;
  log.Open(kSystemCategory, LogLevel::kInfo, source, context);
  return log;
}

void LogSIPHandler(std::string_view className, std::string_view handler) {
  LogSIP() << BoldOn << className << "::" << handler << BoldOff;
}

std::string MaskSIPSecrets(std::string_view text) {
  std::string masked;
  while (!text.empty()) {
    masked += MaskURLPasswords(MaskDigestResponses(TakeUntil(text, "\n")));
    if (SkipChar(text, '\n')) {
      masked += '\n';
    }
  }
  return masked;
}

}  // namespace velafon
