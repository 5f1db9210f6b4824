#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/sound/ear.h"
#include "tests/support/peer_program.h"

namespace velafon::test {

/// A microphone and a speaker for one phone, running in true time: a private PulseAudio server.
/// The test speaks into the microphone and listens to the speaker. Two phones take a room each.
///
///     SoundRoom room;
///     room.UseInThisProcess();  // Or start a PeerProgram with room.Environment().
///     room.Speak(440);
///     EXPECT_TRUE(room.Hears(700));
class SoundRoom final : public Ear {
 public:
  /// The names of the default devices.
  static constexpr std::string_view kMicrophone = "Microphone";
  static constexpr std::string_view kSpeaker = "Speaker";
  /// A second playback device. What is played on it is what the microphone hears.
  static constexpr std::string_view kMouth = "Mouth";

  SoundRoom();
  ~SoundRoom() override;

  /// What puts a program into this room.
  std::vector<std::string> Environment() const;

  /// Puts the devices that this process opens from now on into the room. Call it while none is
  /// open. Outside a room tests have SDL's dummy driver.
  void UseInThisProcess();

  /// Rooms buffer more than a user's desktop does. A benchmark calls this after the above.
  static void DropExtraBuffering();

  /// Holds a tone into the microphone until the next call; 0 is silence.
  void Speak(int hz);

  Samples GetHeard(size_t first) override;

  /// Ends the server without warning, as when a USB headset is pulled.
  void Vanish();

  /// Holds the server still, as a sound server that hangs, or lets it go on.
  void Freeze(bool frozen);

  /// Leaves the room without a microphone, as a host that has only speakers.
  void RemoveMicrophone();

 private:
  std::string Control(std::vector<std::string> arguments) const;

  std::string folder_;
  PeerProgram server_;
  std::optional<PeerProgram> recorder_;
  std::string voiceModule_;
  bool usedHere_ = false;
};

}  // namespace velafon::test
