/*
 * Wraps the messages the way their layer travels, RAS bare over UDP and the others in TPKT frames
 * over TCP, and returns the capture.
 */
#include "tests/asn1/support/h323_judge.h"

#include "asn1/codec/tpkt.h"
#include "core/format.h"

namespace velafon::test {

CaptureFile JudgeWithTshark(H323Layer layer, const std::vector<Bytes>& messages) {
  constexpr uint16_t kRASPort = 1719;
  constexpr uint16_t kCallSignallingPort = 1720;
  constexpr uint16_t kControlPort = 40245;

  if (layer == H323Layer::kRAS) {
    return CaptureFile::FromUdp(messages, kRASPort);
  }
  std::vector<Bytes> frames;
  for (const Bytes& message : messages) {
    frames.push_back(MakeTpktFrame(message).value());
  }
  if (layer == H323Layer::kQ931) {
    return CaptureFile::FromTcp(frames, kCallSignallingPort);
  }
  // H.245 has no fixed port, so tshark has to be told how to read this one.
  return CaptureFile::FromTcp(frames, kControlPort)
      .DecodeAs(Format("tcp.port==%u,h245", kControlPort));
}

}  // namespace velafon::test
