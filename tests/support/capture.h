#pragma once

#include "tests/support/capture_file.h"
#include "tests/support/peer_program.h"

namespace velafon::test {

/// Records the IPv4 traffic on all interfaces of the test's host: everything sent after the
/// constructor returns and before `Stop` is called, and nothing of the capture's own.
class Capture {
 public:
  Capture();

  CaptureFile Stop();

 private:
  /// Returns when all that was sent before the call has been recorded.
  void Flush();

  PeerProgram recorder_;
};

}  // namespace velafon::test
