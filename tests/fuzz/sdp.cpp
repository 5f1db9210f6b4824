#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/bytes.h"
#include "sip/message/sdp/session.h"
#include "tests/fuzz/logging.h"

namespace velafon {
namespace {

constexpr int kFewestLines = 4;

void FuzzSDP(std::string_view body) {
  test::RestartFuzzLog();
  const auto session = ParseAs<CSDP_Session>(body);
  if (!session) {
    return;
  }
  if (const auto usable = session->FindUsableMedia(); usable && usable->remote.port == 0) {
    std::abort();
  }
  // Lines that cannot be used are dropped, so too few may be left to be read again.
  const std::string written = session->ToString();
  const auto again = ParseAs<CSDP_Session>(written);
  if (again ? again->ToString() != written : std::ranges::count(written, '\n') >= kFewestLines) {
    std::abort();
  }
}

}  // namespace
}  // namespace velafon

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velafon::FuzzSDP(velafon::AsText({data, size}));
  return 0;
}
