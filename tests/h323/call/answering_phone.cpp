// The H.323 stack as a program of its own, with its own sound. It answers every call but those of
// "Unwelcome", hangs up on SIGUSR1, and prints the end code of each call.

#include <csignal>
#include <iostream>

#include "core/local_address.h"
#include "core/options.h"
#include "tests/h323/call/stand_in_phone.h"

namespace {

std::atomic<bool> hangUp = false;

}  // namespace

int main() {
  using namespace velafon;
  std::signal(SIGUSR1, [](int) { hangUp = true; });
  test::H323Services services;
  test::StandInPhone& phone = services.phone;
  GetOptions().HostAddress.address = GetFirstLocalAddress();
  phone.Listen();
  size_t ended = 0;
  const auto serve = [&] {
    const test::CallHandle call = phone.newest;
    if (call && hangUp.exchange(false)) {
      call->Hangup();
    } else if (call && call->GetState() == ProtocolH323CallState::kIncomingCall) {
      call->GetRemoteName() == "Unwelcome" ? call->Reject() : call->Accept();
    }
    for (; ended < phone.endings.size(); ++ended) {
      std::cout << "call " << ended + 1 << " ended with " << phone.endings[ended].code << std::endl;
    }
    return false;
  };
  return services.loop.RunInRealTimeUntil(serve, UINT32_MAX) ? 0 : 1;
}
