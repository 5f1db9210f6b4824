#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/socket.h"
#include "tests/sip/support/bare_sip_phone.h"
#include "tests/support/peer_program.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

constexpr uint16_t kBaresipPort = 5072;
constexpr uint16_t kControlPort = 5090;

/// baresip on 127.0.0.1:5072, which answers by itself and plays back all that it hears.
class WithBaresip : public testing::Test, public BareSIPPhone {
 protected:
  WithBaresip() {
    WriteTestFile(folder_ + "/config",
                  "sip_listen 127.0.0.1:5072\n"
                  "module_path /usr/lib/baresip/modules\n"
                  "module g711.so\nmodule aubridge.so\nmodule menu.so\nmodule ctrl_tcp.so\n"
                  "module account.so\n"
                  "ctrl_tcp_listen 127.0.0.1:5090\n"
                  "audio_player aubridge,echo\naudio_source aubridge,echo\n"
                  "audio_alert aubridge,alert\n");
    WriteTestFile(folder_ + "/accounts",
                  "<sip:bob@127.0.0.1:5072>;regint=0;answermode=auto;audio_codecs=PCMU,PCMA\n");
  }

  /// Gives baresip a command of its menu, such as "hold", through its control port.
  void Command(std::string_view command) {
    const std::string json = R"({"command":")" + std::string(command) + R"(","token":"1"})";
    const std::string netstring = std::to_string(json.size()) + ':' + json + ',';
    Socket control;
    control.Open(SocketType::kStream);
    ASSERT_EQ(control.Connect(IPAddressPortToSockaddr({INADDR_LOOPBACK, kControlPort})), 0);
    ByteView rest = AsBytes(netstring);
    ASSERT_TRUE(loop.RunUntil([&] {
      rest = rest.subspan(control.Send(rest).size);
      return rest.empty();
    }));
  }

  /// Calls baresip, which must be up, and hears the call; 0 if it is not answered.
  ProtocolId CallBaresip() {
    const ProtocolId id = Dial("sip:bob@127.0.0.1:5072");
    if (!AwaitStatus(id, "Operational")) {
      return 0;
    }
    EXPECT_TRUE(HearsEcho());
    return id;
  }

  PeerProgram RunBaresip(std::vector<std::string> commands = {}) {
    // Without -n it finds no address in a namespace that has only loopback.
    std::vector<std::string> arguments{"baresip", "-n", "127.0.0.1", "-f", folder_};
    for (std::string& command : commands) {
      arguments.insert(arguments.end(), {"-e", std::move(command)});
    }
    return PeerProgram(std::move(arguments));
  }

 private:
  const std::string folder_ = NewScratchPath("baresip");
};

TEST_F(WithBaresip, CallsEitherWayHaveSoundBothWays) {
  Start();
  {
    PeerProgram baresip = RunBaresip();
    ASSERT_TRUE(baresip.WaitForUdpPort(kBaresipPort));
    const ProtocolId id = CallBaresip();
    ASSERT_NE(id, 0U);
    Call(id).Hangup();
    EXPECT_TRUE(baresip.WaitForOutput("session closed"));
  }
  host->autoAccept = true;
  PeerProgram baresip = RunBaresip({"/dial sip:phone@127.0.0.1"});
  const ProtocolId id = AwaitIncomingCall();
  ASSERT_TRUE(AwaitStatus(id, "Operational"));
  EXPECT_TRUE(HearsEcho());
  Call(id).Hangup();
  EXPECT_TRUE(baresip.WaitForOutput("session closed"));
}

// As a user's pause does: a re-INVITE with sendonly, then one with sendrecv.
TEST_F(WithBaresip, PauseStopsTheSoundUntilTheCallResumes) {
  Start();
  PeerProgram baresip = RunBaresip();
  ASSERT_TRUE(baresip.WaitForTcpPort(kControlPort));
  const ProtocolId id = CallBaresip();
  ASSERT_NE(id, 0U);
  Command("hold");
  ASSERT_TRUE(AwaitStatusNow(id, "On Hold"));
  EXPECT_FALSE(engine->IsSenderStarted(id));
  EXPECT_TRUE(engine->IsReceiverStarted(id));
  Command("resume");
  ASSERT_TRUE(AwaitStatusNow(id, "Operational"));
  // baresip's bridge plays nothing back after a resume, so only the phone's side is looked at.
  EXPECT_TRUE(engine->IsSenderStarted(id));
  Call(id).Hangup();
  EXPECT_TRUE(baresip.WaitForOutput("session closed"));
}

}  // namespace
}  // namespace velafon::test
