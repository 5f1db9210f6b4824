/*
 * Runs a private PulseAudio server with two null sinks and a recorder on the speaker's monitor.
 * Speak plays a sine into the mouth sink, whose monitor is the microphone, and GetHeard reads what
 * the recorder has written so far. Programs find the server through the variables from
 * Environment. The server has to be up before the recorder starts, and running for whatever goes
 * through Control.
 */
#include "tests/sound/sound_room.h"

#include <csignal>
#include <cstdlib>

#include "core/format.h"
#include "platform/text.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

// Rewinds would let the recorder hear sound that is taken back afterwards. The microphone is a
// remapped monitor because programs do not list monitors as capture devices. The socket comes last:
// whoever can connect finds everything ready.
constexpr std::string_view kScript = R"(
load-module module-null-sink sink_name=speaker %s sink_properties=device.description=%s
load-module module-null-sink sink_name=mouth %s sink_properties=device.description=%s
load-module module-remap-source source_name=microphone master=mouth.monitor %s%s
set-default-sink speaker
set-default-source microphone
load-module module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket=%s/socket
)";
// The same rate, channel count and format as the recorder asks for, so the samples need no
// conversion on the way.
constexpr std::string_view kSinkOptions = "norewinds=1 rate=8000 channels=1 format=s16le";

std::vector<std::string> PrepareServer(const std::string& folder) {
  const std::string script = folder + "/server.pa";
  WriteTestFile(script,
                Format(kScript, kSinkOptions, SoundRoom::kSpeaker, kSinkOptions, SoundRoom::kMouth,
                       "source_properties=device.description=", SoundRoom::kMicrophone, folder));
  // The server loads the script alone, stays in the foreground as a child that can be signalled,
  // and does not quit when idle. The log level is needed for the startup line that the constructor
  // waits for.
  return {"pulseaudio",        "-n",
          "--file=" + script,  "--daemonize=no",
          "--use-pid-file=no", "--exit-idle-time=-1",
          "--disable-shm",     "--log-level=info"};
}

}  // namespace

SoundRoom::SoundRoom()
    : folder_(NewScratchPath("room")),
      server_(PrepareServer(folder_),
              {.environment = {"HOME=" + folder_, "XDG_CONFIG_HOME=" + folder_,
                               "XDG_RUNTIME_DIR=" + folder_,
                               "DBUS_SESSION_BUS_ADDRESS=disabled:", "DISPLAY", "LC_ALL=C"}}) {
  EXPECT_TRUE(server_.WaitForOutput("Daemon startup complete"));
  recorder_.emplace(
      std::vector<std::string>{"parec", "--device=speaker.monitor", "--raw", "--format=s16le",
                               "--rate=8000", "--channels=1", "--latency-msec=60"},
      PeerSetup{.environment = Environment()});
  // The first output shows that recording has begun; a sound made earlier could be missing from
  // it.
  EXPECT_TRUE(WaitUntil([this] { return !recorder_->GetOutput().empty(); }));
}

SoundRoom::~SoundRoom() {
  if (usedHere_) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("PULSE_SERVER");
    DropExtraBuffering();
  }
}

std::vector<std::string> SoundRoom::Environment() const {
  // The phone's own 20 ms at the server run dry on a host that is busy with other tests.
  return {"SDL_AUDIODRIVER=pulseaudio", "PULSE_SERVER=unix:" + folder_ + "/socket",
          "PULSE_LATENCY_MSEC=80"};
}

void SoundRoom::UseInThisProcess() {
  usedHere_ = true;
  for (const std::string& setting : Environment()) {
    // Split at the first equals sign, so the value may contain more: "PULSE_LATENCY_MSEC=80" gives
    // the name and "80".
    const size_t equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
}

void SoundRoom::DropExtraBuffering() {
  // UseInThisProcess sets this variable again, hence the order of the two calls. Programs started
  // with Environment still get it.
  unsetenv("PULSE_LATENCY_MSEC");
}

void SoundRoom::Speak(int hz) {
  if (!voiceModule_.empty()) {
    // The exchange forgets the module as it is unloaded, so after Speak(0) a further call does not
    // unload it twice.
    Control({"unload-module", std::exchange(voiceModule_, "")});
  }
  if (hz != 0) {
    // pactl prints the index of the new module and a line break; the trimmed index is what unloads
    // it later.
    voiceModule_ =
        Trim(Control({"load-module", "module-sine", "sink=mouth", Format("frequency=%d", hz)}));
  }
}

Samples SoundRoom::GetHeard(size_t first) {
  const std::string recording = recorder_->GetOutput();
  const ByteView pcm = AsBytes(recording);
  // A sample is two bytes, so sample 100 starts at byte 200. A start beyond the end gives no
  // samples.
  return FromPcm(pcm.subspan(std::min(pcm.size(), first * sizeof(int16_t))));
}

void SoundRoom::Vanish() {
  // SIGKILL cannot be caught, so the server gets no chance to say goodbye to its clients. Waiting
  // for the exit makes sure that it is gone on return.
  server_.Signal(SIGKILL);
  EXPECT_TRUE(server_.WaitForExit());
}

void SoundRoom::Freeze(bool frozen) {
  // A stopped process keeps its connections open but answers nothing, so Speak and
  // RemoveMicrophone would wait for a reply until it goes on.
  server_.Signal(frozen ? SIGSTOP : SIGCONT);
}

void SoundRoom::RemoveMicrophone() {
  // Unloading by name works here because the script loads this module just once. The mouth sink
  // stays.
  Control({"unload-module", "module-remap-source"});
}

std::string SoundRoom::Control(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), "pactl");
  return OutputOf(std::move(arguments), {.environment = Environment()});
}

}  // namespace velafon::test
