/*
 * Reads the input as a SIP URL, a request line and a status line, and aborts when a written form
 * contains a line break or does not read back as itself.
 */
#include <cstdint>
#include <cstdlib>

#include "platform/bytes.h"
#include "sip/message/lexer.h"
#include "sip/message/request_line.h"
#include "sip/message/status_line.h"
#include "tests/fuzz/logging.h"

namespace velafon {
namespace {

template <class Element>
void CheckWrittenForm(std::string_view text) {
  Element element;
  const bool parsed = element.Parse(text) == kParseOk;
  const std::string written = element.ToString();
  const auto again = ParseAs<Element>(written);
  // A failed parse may leave a partly filled element, which must still be written without a line
  // break; only accepted text has to survive a second reading.
  if (HasLineBreak(written) || (parsed && (!again || again->ToString() != written))) {
    std::abort();
  }
}

void FuzzURL(std::string_view text) {
  test::RestartFuzzLog();
  CheckWrittenForm<CSIPURL>(text);
  CheckWrittenForm<CRequestLine>(text);
  CheckWrittenForm<CStatusLine>(text);

  const auto url = ParseAs<CSIPURL>(text);
  // Text that is refused as a URL must not pass as a valid address either.
  if (url ? HasLineBreak(url->EncodeNoMethod()) : sip::AfxIsValidSIPAddress(text)) {
    std::abort();
  }
}

}  // namespace
}  // namespace velafon

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velafon::FuzzURL(velafon::AsText({data, size}));
  return 0;
}
