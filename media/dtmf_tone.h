#pragma once

#include "media/sample_buffer.h"

namespace velafon {

/// 100 ms of the key's tone and 50 ms of silence; all silence for a key that has no tone. The keys
/// are 0 to 9, *, #, A to D and the test tones X, Y and Z.
CSampleBuffer GenerateDTMFTone(char key);

}  // namespace velafon
