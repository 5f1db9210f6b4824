// The call signalling of a live call, in either direction, from its first octet.

#include "tests/fuzz/live_h323_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using velafon::test::LiveH323Call;
  if (size > 0) {
    LiveH323Call(data[0]).Run(LiveH323Call::kSignalling, {data + 1, size - 1});
  }
  return 0;
}
