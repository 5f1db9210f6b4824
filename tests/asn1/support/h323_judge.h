#pragma once

#include <vector>

#include "tests/asn1/support/recorded_messages.h"
#include "tests/support/capture_file.h"

namespace velafon::test {

/// A capture with one packet for each message, which has no TPKT header, set up so that tshark
/// reads it as that layer:
///
///     const CaptureFile capture = JudgeWithTshark(H323Layer::kH245, {*EncodePer(message)});
///     EXPECT_TRUE(capture.NothingMalformed("h245"));
///     EXPECT_THAT(capture.Values("h245", "h245.terminalType"), ElementsAre("50"));
CaptureFile JudgeWithTshark(H323Layer layer, const std::vector<Bytes>& messages);

}  // namespace velafon::test
