// A phone without a window, for tests that need a second one. It takes "dial ADDRESS", "accept",
// "reject" and "hangup" as datagrams, and prints "ready", "incoming NAME" and "ended CODE".

#include <iostream>

#include "core/protocol_udp.h"
#include "platform/text.h"
#include "sip/stack/sip_registration.h"
#include "tests/callcontrol/support/far_phone.h"
#include "tests/callcontrol/support/headless_phone.h"
#include "tests/support/core_services.h"
#include "tests/support/recording_protocol.h"

namespace velafon::test {
namespace {

// A registration that the options do not ask for counts as done. The SIP registration object must
// exist in either case, and is checked first because the next condition uses it.
bool HasRegistered(const HeadlessPhone& phone) {
  const Options& options = GetOptions();
  return GetSIPRegistration() &&
         (!options.IsProxyRegistrationUsable() || GetSIPRegistration()->IsRegistered()) &&
         (!options.UseGatekeeper || phone->IsRegistered()) &&
         (!options.UseILS || FindSubsystem(kILSRegistrationControllerName)->GetState() ==
                                 ILSRegistrationState::kRegistered);
}

// ConsumePrefix takes "dial " off the command, which leaves the address. "accept" and "reject" go
// to the last call in the list, so they may be sent only after "incoming" has been printed; with
// no call there is no last element.
void Obey(const HeadlessPhone& phone, std::string_view command) {
  if (ConsumePrefix(command, "dial ")) {
    phone->Dial(command);
  } else if (command == "accept") {
    phone->Accept(phone->GetCallIds().back());
  } else if (command == "reject") {
    phone->Reject(phone->GetCallIds().back());
  } else if (command == "hangup") {
    phone->HangupAll();
  }
}

// Taking the lists away as they are printed gives each piece of news once. Output is flushed line
// by line, because the test waits for it while this process runs on. The log goes to the error
// stream, apart from the lines the test searches.
void Report(HeadlessPhone& phone, std::string& logText) {
  for (const ProtocolId id : std::exchange(phone.incoming, {})) {
    std::cout << "incoming " << phone->GetSessionInfo(id).value_or(SessionInfo()).GetDisplayName()
              << std::endl;
  }
  for (const auto& [id, reason] : std::exchange(phone.ended, {})) {
    std::cout << "ended " << reason.code << " " << reason.text << std::endl;
  }
  std::cerr << std::exchange(logText, {});
}

int Run() {
  CoreServices services;
  GetOptions().Load();
  services.StartLogging();
  HeadlessPhone phone;
  RecordingProtocol commands;
  // The port is open before the registrations are awaited, so a command that comes early is
  // recorded and obeyed later.
  ProtocolUDP control(kFarPhoneControlPort, "Control", false);
  control.SetUpper(commands);
  if (!services.loop.RunInRealTimeUntil([&] { return HasRegistered(phone); })) {
    std::cerr << services.logText;
    return 1;
  }
  std::cout << "ready" << std::endl;
  // Never satisfied on purpose: the loop calls it again and again to obey and report, and the loop
  // around it starts the next wait. The process therefore runs until it is ended from outside.
  const auto serve = [&] {
    for (const EventPtr& command : std::exchange(commands.events, {})) {
      Obey(phone, AsText(command->As<BinDataEvent>().data));
    }
    Report(phone, services.logText);
    return false;
  };
  while (!services.loop.RunInRealTimeUntil(serve)) {
  }
  return 0;
}

}  // namespace
}  // namespace velafon::test

int main() {
  return velafon::test::Run();
}
