#pragma once

#include "platform/bytes.h"

namespace velafon {

/// Plays a WAV file on the default device, in the background and in place of the sound that is
/// playing. False when the octets are not a WAV file.
bool PlaySound(ByteView wavFile);

/// Cuts short what `PlaySound` started, and gives the device back soon after, without waiting.
void StopSound();

}  // namespace velafon
