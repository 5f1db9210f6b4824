#include <cstdint>
#include <cstdlib>

#include "platform/bytes.h"
#include "sip/message/headers/registry.h"
#include "sip/message/http_parameters.h"
#include "sip/message/lexer.h"
#include "tests/fuzz/logging.h"

namespace velafon {
namespace {

/// An empty language tag is accepted, but at the end of a list it is written as a trailing comma.
bool AlwaysReadsBack(ESIPHeaderType type) {
  return type != HDR_ACCEPT_LANGUAGE && type != HDR_CONTENT_LANGUAGE;
}

void CheckWrittenForm(CHeader& header, std::string_view value) {
  const bool parsed = header.Parse(value) == kParseOk;
  const std::string written = header.ToString();
  if (HasLineBreak(written) || HasLineBreak(header.ToEscapedString())) {
    std::abort();
  }
  if (parsed && AlwaysReadsBack(header.GetType())) {
    const auto again = header.CreateEmpty();
    std::string_view text = written;
    if (again->Parse(text) != kParseOk || again->ToString() != written) {
      std::abort();
    }
  }
}

/// The input is a header line. One that has no class is read as a challenge.
void FuzzHeader(std::string_view line) {
  test::RestartFuzzLog();
  const auto type = FindHeaderType(TakeUntil(line, ":"));
  SkipMark(line, ':');
  if (const auto header = type ? CreateHeader(*type) : nullptr) {
    CheckWrittenForm(*header, line);
    return;
  }
  ExtractToken(line, /*skipSeparators=*/true);
  CAuthParameters parameters;
  parameters.Parse(line);
  if (HasLineBreak(parameters.ToString())) {
    std::abort();
  }
}

}  // namespace
}  // namespace velafon

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velafon::FuzzHeader(velafon::AsText({data, size}));
  return 0;
}
