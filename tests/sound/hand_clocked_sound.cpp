/*
 * Stands in for the sound hardware: Open and the stream's destructor note what is open, and Record
 * and Play push samples through the stored callback on the test's thread. One mutex guards all of
 * this state. The getters, Record and Play let the sound worker finish before they take the mutex,
 * since the worker's own opens and closes need it. Opens, closes and listings can each be held,
 * with one condition variable for both sides.
 */
#include "tests/sound/hand_clocked_sound.h"

#include <gtest/gtest.h>

#include "platform/sound_worker.h"
#include "tests/support/manual_loop.h"

namespace velafon::test {

class HandClockedSound::Stream final : public SoundStream {
 public:
  Stream(HandClockedSound& hardware, Side& side) : hardware_(hardware), side_(side) {}

  ~Stream() override {
    std::unique_lock lock(hardware_.mutex_);
    // The device still counts as open while its close is held. As Transfer runs the callback under
    // the same mutex, no callback is running or can start once this destructor is done.
    hardware_.WaitWhileHeld(lock, hardware_.closes_);
    side_.openName.reset();
    side_.callback = nullptr;
    hardware_.closingThread_ = std::this_thread::get_id();
  }

 private:
  HandClockedSound& hardware_;
  Side& side_;
};

void HandClockedSound::SetDeviceNames(SoundDirection direction, std::vector<std::string> names) {
  const std::scoped_lock lock(mutex_);
  sides_[direction].names = std::move(names);
}

std::optional<std::string> HandClockedSound::GetOpenDevice(SoundDirection direction) {
  AwaitSoundWorker();
  const std::scoped_lock lock(mutex_);
  return sides_[direction].openName;
}

std::thread::id HandClockedSound::GetOpeningThread() {
  AwaitSoundWorker();
  const std::scoped_lock lock(mutex_);
  return openingThread_;
}

void HandClockedSound::Hold(Step& step, bool holding) {
  const std::scoped_lock lock(mutex_);
  step.holding = holding;
  stepChanged_.notify_all();
}

bool HandClockedSound::AwaitHeld(Step& step) {
  std::unique_lock lock(mutex_);
  // Waiting releases the mutex, so the other thread can get as far as WaitWhileHeld. The short
  // slices let the patience be checked in between.
  for (Patience patience; !stepChanged_.wait_for(lock, std::chrono::milliseconds(10),
                                                 [&step] { return step.held; });) {
    if (!patience.Holds()) {
      return false;
    }
  }
  return true;
}

void HandClockedSound::WaitWhileHeld(std::unique_lock<std::mutex>& lock, Step& step) {
  // Without a hold this stays false and the wait below returns at once. With one, the notification
  // wakes AwaitHeld, and the wait frees the mutex so that the test can release the step.
  step.held = step.holding;
  stepChanged_.notify_all();
  stepChanged_.wait(lock, [&step] { return !step.holding; });
  step.held = false;
}

std::thread::id HandClockedSound::GetClosingThread() {
  AwaitSoundWorker();
  const std::scoped_lock lock(mutex_);
  return closingThread_;
}

void HandClockedSound::Record(SampleView samples) {
  AwaitSoundWorker();
  Bytes pcm = ToPcm(samples);
  Transfer(SoundDirection::kCapture, pcm);
}

Samples HandClockedSound::Play(size_t count) {
  AwaitSoundWorker();
  // The callback overwrites this buffer in place; with no speaker open, the silence in it comes
  // back unchanged.
  Bytes pcm = ToPcm(Samples(count));
  Transfer(SoundDirection::kPlayback, pcm);
  return FromPcm(pcm);
}

std::vector<std::string> HandClockedSound::GetDeviceNames(SoundDirection direction) {
  std::unique_lock lock(mutex_);
  WaitWhileHeld(lock, listings_);
  return sides_[direction].names;
}

std::unique_ptr<SoundStream> HandClockedSound::Open(SoundDirection direction,
                                                    const std::string& name,
                                                    const WaveFormat& /*format*/,
                                                    SoundCallback callback) {
  std::unique_lock lock(mutex_);
  openingThread_ = std::this_thread::get_id();
  WaitWhileHeld(lock, opens_);
  Side& side = sides_[direction];
  // Looked up after the hold, so names that the test changes meanwhile count. The requested name
  // is not compared with the list.
  if (side.names.empty()) {
    return nullptr;
  }
  EXPECT_FALSE(side.openName) << "The device is open already";
  side.openName = name;
  side.callback = std::move(callback);
  return std::make_unique<Stream>(*this, side);
}

void HandClockedSound::Transfer(SoundDirection direction, Bytes& pcm) {
  const std::scoped_lock lock(mutex_);
  // The mutex is held during the callback, which therefore must not call back into this object.
  // With no device open the samples are dropped.
  if (const SoundCallback& callback = sides_[direction].callback) {
    callback(pcm);
  }
}

}  // namespace velafon::test
