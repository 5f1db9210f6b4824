#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/socket.h"
#include "tests/sip/support/scripted_sip_peer.h"

namespace velafon::test {

/// A registrar on a UDP port of 127.0.0.1 that the test answers request by request, as they come.
class AnsweredRegistrar {
 public:
  explicit AnsweredRegistrar(uint16_t port = 5070);

  /// The next REGISTER, leaving out the repetitions of the last one; empty if none comes.
  SIPText Await();

  /// A `retryAfter` that is not empty goes in a Retry-After header.
  void Answer(const SIPText& request, std::string_view status, std::string_view retryAfter = {});

 private:
  Socket socket_;
  sockaddr_in phone_{};
  std::string lastCSeq_;
};

}  // namespace velafon::test
