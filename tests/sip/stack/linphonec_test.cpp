#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/descriptor.h"
#include "tests/sip/support/bare_sip_phone.h"
#include "tests/sound/tones.h"
#include "tests/support/capture.h"
#include "tests/support/peer_program.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

constexpr uint16_t kLinphonecPort = 5074;
/// What linphonec plays as its microphone, and as its music on hold; the phone speaks another tone.
constexpr int kLinphonecHz = 600;
constexpr int kMusicOnHoldHz = 800;
/// linphonec records 16-bit samples at 8000 Hz behind the plain header of a wave file.
constexpr size_t kWaveHeaderBytes = 44;

/// linphonec on 127.0.0.1:5074, which answers by itself, plays a tone as its microphone and records
/// what it hears. It reads its commands from a pipe that the test holds open.
class WithLinphonec : public testing::Test, public BareSIPPhone {
 protected:
  WithLinphonec() {
    WriteTestFile(folder_ + "/linphonerc",
                  "[sip]\nsip_port=5074\nsip_tcp_port=0\nsip_tls_port=0\n"
                  "bind_address=127.0.0.1\n"
                  "[rtp]\naudio_rtp_port=7078\n"
                  "[sound]\necho_cancellation=0\n");
    // Without the folder of its database the core never starts, and no port is opened.
    WriteTestFile(folder_ + "/.local/share/linphone/.keep", "");
    for (const int hz : {kLinphonecHz, kMusicOnHoldHz}) {
      OutputOf({"sox", "-n", "-r", "8000", "-c", "1", "-b", "16", ToneFile(hz), "synth", "30",
                "sine", std::to_string(hz)});
    }
    const std::string pipe = folder_ + "/commands";
    EXPECT_EQ(mkfifo(pipe.c_str(), S_IRUSR | S_IWUSR), 0);
    // Open for reading too, so that neither end waits for the other.
    commands_ = Descriptor(open(pipe.c_str(), O_RDWR | O_CLOEXEC));
    EXPECT_GE(commands_.Get(), 0);
  }

  PeerProgram RunLinphonec() {
    // These wait in the pipe until linphonec reads them.
    Command("soundcard use files");
    PlayNext(kLinphonecHz);
    RecordInto("heard.wav");
    return PeerProgram(
        {"sh", "-c", R"(exec linphonec -a -c "$0/linphonerc" <"$0/commands")", folder_},
        {.environment = {"HOME=" + folder_, "XDG_DATA_HOME", "XDG_CONFIG_HOME"},
         .folder = folder_});
  }

  void Command(const std::string& command) {
    const std::string line = command + '\n';
    ASSERT_EQ(write(commands_.Get(), line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }

  /// What linphonec plays in the next stream it starts, that of a call or its music on hold.
  void PlayNext(int hz) { Command("play " + ToneFile(hz)); }

  /// Where linphonec records its next call.
  void RecordInto(const std::string& name) {
    recording_ = folder_ + '/' + name;
    Command("record " + recording_);
  }

  /// What linphonec has recorded so far of its call.
  Samples HeardByLinphonec() const {
    std::string wave = ReadTestFile(recording_);
    wave.erase(0, std::min(wave.size(), kWaveHeaderBytes));
    wave.resize(wave.size() & ~size_t{1});
    return FromPcm(AsBytes(wave));
  }

  /// Speaks until the phone hears linphonec's tone and linphonec has recorded the phone's.
  testing::AssertionResult SoundBothWays() {
    const size_t first = HeardByLinphonec().size();
    bool phoneHeard = false;
    bool linphonecHeard = false;
    const bool both = SpeakInRealTimeUntil([&] {
      phoneHeard = PlaysNow(kLinphonecHz) || phoneHeard;
      const Samples heard = HeardByLinphonec();
      linphonecHeard = heard.size() > first &&
                       ContainsTones(SampleView(heard).subspan(first), {kVoiceHz}, kToneStretch);
      return phoneHeard && linphonecHeard;
    });
    if (both) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the phone heard linphonec: " << phoneHeard
                                       << ", linphonec heard the phone: " << linphonecHeard;
  }

 private:
  std::string ToneFile(int hz) const { return folder_ + '/' + std::to_string(hz) + ".wav"; }

  const std::string folder_ = NewScratchPath("linphonec");
  Descriptor commands_;
  std::string recording_;
};

TEST_F(WithLinphonec, CallsEitherWayHaveSoundBothWays) {
  Start();
  host->autoAccept = true;
  PeerProgram linphonec = RunLinphonec();
  ASSERT_TRUE(linphonec.WaitForUdpPort(kLinphonecPort));
  const ProtocolId out = Dial("sip:alice@127.0.0.1:5074");
  ASSERT_TRUE(AwaitStatus(out, "Operational"));
  EXPECT_TRUE(SoundBothWays());
  Call(out).Hangup();
  ASSERT_TRUE(linphonec.WaitForOutput("ended ("));

  RecordInto("heard-2.wav");
  Command("call sip:phone@127.0.0.1");
  const ProtocolId in = AwaitIncomingCall();
  ASSERT_TRUE(AwaitStatus(in, "Operational"));
  EXPECT_TRUE(SoundBothWays());
  Command("terminate");
  EXPECT_EQ(AwaitEndText(in), "Peer hung up");
}

// linphonec's pause is a re-INVITE with sendonly, after which it plays music on hold.
TEST_F(WithLinphonec, PauseHoldsTheCallUntilItResumes) {
  Start();
  PeerProgram linphonec = RunLinphonec();
  ASSERT_TRUE(linphonec.WaitForUdpPort(kLinphonecPort));
  const ProtocolId id = Dial("sip:alice@127.0.0.1:5074");
  ASSERT_TRUE(AwaitStatus(id, "Operational"));
  EXPECT_TRUE(SoundBothWays());
  Capture capture;
  PlayNext(kMusicOnHoldHz);
  Command("pause");
  ASSERT_TRUE(AwaitStatusNow(id, "On Hold"));
  EXPECT_FALSE(engine->IsSenderStarted(id));
  EXPECT_TRUE(engine->IsReceiverStarted(id));
  EXPECT_TRUE(Hears(kMusicOnHoldHz));
  // It takes no other command until its re-INVITE is answered.
  ASSERT_TRUE(linphonec.WaitForOutput("is now paused"));
  EXPECT_EQ(capture.Stop().Values("sip.Status-Code == 200", "sdp.media_attr"),
            std::vector<std::string>{"recvonly"});
  PlayNext(kLinphonecHz);
  Command("resume");
  ASSERT_TRUE(AwaitStatusNow(id, "Operational"));
  EXPECT_TRUE(engine->IsSenderStarted(id));
  EXPECT_TRUE(SoundBothWays());
  Call(id).Hangup();
  EXPECT_TRUE(linphonec.WaitForOutput("ended ("));
}

}  // namespace
}  // namespace velafon::test
