#pragma once

// The program's sounds, as WAV files for PlaySound.

#include "platform/bytes.h"

namespace velafon {

/// One ring, shorter than the pause before the next.
ByteView GetRingSound();
/// For a dial-pad key that sends no tone.
ByteView GetClickSound();

}  // namespace velafon
