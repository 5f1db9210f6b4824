// The control channel of a live call that has just been answered.

#include "tests/asn1/support/recorded_messages.h"
#include "tests/fuzz/live_h323_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using velafon::test::LiveH323Call;
  if (size > 0) {
    LiveH323Call call(data[0] & ~1);
    call.Perform(LiveH323Call::kMessage, LiveH323Call::kSignalling,
                 velafon::test::Recorded("slow.01.SETUP").octets);
    call.Perform(LiveH323Call::kUser, LiveH323Call::kSignalling, {});
    call.Run(LiveH323Call::kControl, {data + 1, size - 1});
  }
  return 0;
}
