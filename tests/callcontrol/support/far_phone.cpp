/*
 * Starts a second phone as a separate program and steers it from the test. Options reach it
 * through a saved configuration folder, commands as datagrams to its control port, and its news
 * comes back as lines of output that Says searches in order.
 */
#include "tests/callcontrol/support/far_phone.h"

#include <cstdlib>
#include <vector>

#include "core/host_name.h"
#include "platform/socket.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

// Save writes to the folder that the variable names, so it is pointed at a scratch folder for that
// moment and then put back. The far phone gets the same folder in its environment. The variable
// must be set beforehand, as a null pointer cannot become a string.
PeerSetup SetUpFor(const TestHost& host, const Options& options, const SoundRoom* room) {
  constexpr char kVariable[] = "XDG_CONFIG_HOME";
  const std::string own = std::getenv(kVariable);
  const std::string folder = NewScratchPath("config");
  setenv(kVariable, folder.c_str(), 1);
  EXPECT_TRUE(options.Save());
  setenv(kVariable, own.c_str(), 1);

  PeerSetup setup{.host = &host};
  setup.environment =
      room ? room->Environment() : std::vector<std::string>{"SDL_AUDIODRIVER=dummy"};
  setup.environment.push_back(kVariable + ("=" + folder));
  return setup;
}

}  // namespace

FarPhone::FarPhone(const TestHost& host, const Options& options, const SoundRoom* room)
    : address_(host.GetAddress()),
      program_({BuildPath("tests/callcontrol/far_phone")}, SetUpFor(host, options, room)) {
  EXPECT_TRUE(Says("ready"));
}

void FarPhone::Tell(std::string_view command) const {
  Socket socket;
  socket.Open(SocketType::kDatagram);
  socket.SendTo(AsBytes(command),
                IPAddressPortToSockaddr({ResolveAddress(address_), kFarPhoneControlPort}));
}

bool FarPhone::Says(std::string_view text) {
  // The added line break ties the match to the start of a line. With output "ready" and "incoming
  // Ann", the first is found at 0 and the search resumes at 1, so the same line is not found
  // twice.
  const std::string wanted = "\n" + std::string(text);
  // The far phone at work on what it is to say moves.
  return WaitWhileMoving(
      [&] {
        const size_t found = ("\n" + program_.GetOutput()).find(wanted, read_);
        read_ = found == std::string::npos ? read_ : found + 1;
        return found != std::string::npos;
      },
      [] { return 0; }, kPatience, Patience::Watch::kWithPrograms);
}

}  // namespace velafon::test
