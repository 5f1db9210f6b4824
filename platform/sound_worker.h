#pragma once

// The thread on which streams are opened and closed, since both wait for the sound server.

#include <functional>
#include <memory>

#include "platform/sound_system.h"

namespace velafon {

/// Runs `job` on the sound worker, a thread that opens and closes streams one after the other, in
/// the order asked, so that a device is never open twice. False, and the job is dropped here, when
/// the worker's thread cannot be started; the next job tries again.
bool RunOnSoundWorker(std::function<void()> job);
/// Closing a stream waits for the sound server, which may be slow or stopped, so this hands it to
/// the sound worker. The caller must already have made its callback harmless. Without a worker the
/// stream is closed here.
void CloseSoundStreamLater(std::unique_ptr<SoundStream> stream);
/// Waits until the streams handed to the sound worker are opened or closed.
void AwaitSoundWorker();

}  // namespace velafon
