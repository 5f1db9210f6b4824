#pragma once

#include <cstdint>
#include <string>

#include "platform/wave_format.h"

namespace velafon {

constexpr uint16_t kCodecHardware = 0x0001;  ///< Listed as "hard"; the devices do not offer it.
constexpr uint16_t kCodecCapture = 0x0010;
constexpr uint16_t kCodecPlayback = 0x0020;
constexpr uint16_t kCodecDisabled = 0x8000;

/// One audio codec, with everything that the converter, SDP and H.245 need to name it.
struct CodecInfo {
  /// Where the format data of a G.723.1 entry holds its 16-bit silence suppression flag.
  static constexpr size_t kSilenceSuppressionOffset = 6;

  WaveFormat format;
  std::string name;  ///< Shown to the user, and the key in the saved preferences.
  uint16_t flags = 0;
  uint16_t samplesPerPacket = 0;
  uint8_t payloadType = 0;
  int capability = 0;        ///< The index of its alternative of H.245's AudioCapability.
  int framesPerPacket = 0;   ///< The packet size announced in that capability.
  bool offered = false;      ///< Listed in the session descriptions that we build.
  std::string encodingName;  ///< As in SDP's rtpmap attribute.

  bool IsEnabled() const { return (flags & kCodecDisabled) == 0; }
  void SetEnabled(bool on) {
    flags = static_cast<uint16_t>(on ? flags & ~kCodecDisabled : flags | kCodecDisabled);
  }
  bool UsesSilenceSuppression() const { return format.data[kSilenceSuppressionOffset] == 1; }
};

}  // namespace velafon
