/*
 * Runs an audio device on its own thread, which sleeps until the hardware signals and then calls
 * Process once for that wake. The stream stages drive the device: a stage that starts also starts
 * it, and the last one to close stops it. The device thread and the callers share the stage list,
 * the pending tone and the tap, which the device lock guards.
 */
#include "media/audio_device_base.h"

#include <algorithm>
#include <utility>

#include "core/options.h"
#include "media/codec_list.h"
#include "media/dtmf_tone.h"
#include "platform/message_loop.h"

namespace velafon {

CAudioDeviceBase::CAudioDeviceBase(SoundDirection direction, std::string name)
    : direction_(direction), name_(std::move(name)) {}

CAudioDeviceBase::~CAudioDeviceBase() {
  // The device stops listening before it closes a stage. Otherwise the closed event would reach
  // OnStreamClosed, which erases from the list that this loop walks.
  for (const Ref<IAudioStream>& stream : streams_) {
    stream->RemoveListener(this);
    stream->Close();
  }
}

bool CAudioDeviceBase::Start() {
  // A running device answers true and is left alone; a closed one answers false and cannot be
  // started again.
  if (GetState() != MediaState::kStopped) {
    return IsStarted();
  }
  OpenHardware(name_, [this](bool running) { OnHardwareOpened(running); });
  thread_ = std::jthread([this](const std::stop_token& stop) { Run(stop); });
  return Enter(MediaState::kStarted);
}

bool CAudioDeviceBase::Stop() {
  if (IsStarted()) {
    // The stop request comes before the signal, so that the woken thread sees it instead of going
    // back to wait. The hardware closes only after the join, because until then the thread may
    // still be using its frames.
    thread_.request_stop();
    event_.Signal();
    thread_.join();
    CloseHardware();
    pendingTone_.Release();
    Enter(MediaState::kStopped);
  }
  return true;
}

void CAudioDeviceBase::OnHardwareOpened(bool running) {
  if (!running) {
    Stop();  // A device that cannot be opened stays silent, and the call goes on.
  }
}

void CAudioDeviceBase::Run(const std::stop_token& stop) {
  // The stop request is tested after each wait, so the signal that Stop sends does not count as
  // one from the hardware.
  for (event_.Wait(); !stop.stop_requested(); event_.Wait()) {
    Process();
  }
}

bool CAudioDeviceBase::RemoveListener(IAudioDeviceListener* listener) {
  return listeners_.Remove(listener);
}

std::vector<const CodecInfo*> CAudioDeviceBase::GetSupportedCodecs() const {
  const uint16_t wanted = direction_ == SoundDirection::kCapture ? kCodecCapture : kCodecPlayback;
  std::vector<const CodecInfo*> codecs;
  for (const CodecInfo* codec : GetCodecList().GetPreferences()) {
    // The codec must have the wanted direction and neither of the other two flags. For capture,
    // flags of 0x0030 are masked to 0x0010 and match; with the codec disabled, 0x8030 gives 0x8010
    // and does not.
    if ((codec->flags & (wanted | kCodecHardware | kCodecDisabled)) == wanted) {
      codecs.push_back(codec);
    }
  }
  return codecs;
}

Ref<IAudioStream> CAudioDeviceBase::CreateStream(IRTPPayloadSource& /*source*/) {
  return nullptr;
}

Ref<IAudioStream> CAudioDeviceBase::CreateStream(IRTPPayloadSink& /*sink*/) {
  return nullptr;
}

Ref<IAudioStream> CAudioDeviceBase::AddStream(Ref<IAudioStream> stream) {
  stream->AddListener(this);
  const std::scoped_lock lock(*lock_);
  streams_.push_back(stream);
  return stream;
}

// Waits for a tap call in progress, so once this returns the device thread no longer uses the
// former tap.
void CAudioDeviceBase::SetTap(IAudioTap* tap) {
  const std::scoped_lock lock(*lock_);
  tap_ = tap;
}

bool CAudioDeviceBase::PlayTone(char key) {
  if (!IsStarted()) {
    return false;
  }
  const CSampleBuffer tone = GenerateDTMFTone(key);
  const std::scoped_lock lock(*lock_);
  // Tones are appended, so keys pressed in quick succession sound one after the other.
  pendingTone_.Append(tone);
  return true;
}

void CAudioDeviceBase::ShowToTap(CSampleBuffer& buffer) {
  // The lock is held while the tap runs, and it is not recursive: a tap that calls SetTap or
  // PlayTone on its device would deadlock.
  const std::scoped_lock lock(*lock_);
  if (tap_ != nullptr) {
    tap_->Process(buffer);
  }
}

void CAudioDeviceBase::MixStreamsInto(CSampleBuffer& frame) {
  // Every third voice is averaged in instead of added, which keeps a conference from clipping.
  constexpr int kAverageEvery = 3;
  int voices = 0;
  for (const CSampleBuffer& voice : PollStartedStreams()) {
    // Silent frames are not counted, so the numbering follows who is speaking. With four speakers
    // the first, second and fourth are added and the third is averaged.
    if (!voice.IsSilent()) {
      ++voices;
      frame.Mix(voice, voices % kAverageEvery == 0);
    }
  }
}

std::vector<CSampleBuffer> CAudioDeviceBase::PollStartedStreams() {
  std::vector<CSampleBuffer> frames;
  const std::scoped_lock lock(*lock_);
  for (const Ref<IAudioStream>& stream : streams_) {
    if (stream->IsStarted()) {
      stream->Process(frames.emplace_back());
    }
  }
  return frames;
}

void CAudioDeviceBase::FeedStreams(CSampleBuffer& chunk) {
  const std::scoped_lock lock(*lock_);
  for (const Ref<IAudioStream>& stream : streams_) {
    if (stream->IsStarted()) {
      stream->Process(chunk);
    }
  }
}

void CAudioDeviceBase::ReplaceByPendingTone(CSampleBuffer& chunk) {
  const std::scoped_lock lock(*lock_);
  if (!pendingTone_.IsEmpty()) {
    chunk = pendingTone_.Split(chunk.GetLength());
  }
}

void CAudioDeviceBase::Notify(MediaEventCode event) {
  listeners_.Notify(&IAudioDeviceListener::OnDeviceEvent, event, *this);
}

void CAudioDeviceBase::OnComponentEvent(MediaEventCode event, const RefCounted& component) {
  if (event == MEDIA_EVENT_STARTED) {
    OnStreamStarted(component);
  } else if (event == MEDIA_EVENT_CLOSED) {
    OnStreamClosed(component);
  }
}

void CAudioDeviceBase::OnStreamStarted(const RefCounted& started) {
  if (!GetOptions().EnableConferenceMode) {
    // Walks a copy, because stopping a stage can reach listeners that change the list.
    for (const Ref<IAudioStream>& stream : std::vector(streams_)) {
      if (stream.Get() != &started) {
        stream->Stop();
      }
    }
  }
  Start();
}

void CAudioDeviceBase::OnStreamClosed(const RefCounted& closed) {
  const auto found = std::ranges::find(streams_, &closed, &Ref<IAudioStream>::Get);
  if (found != streams_.end()) {
    (*found)->RemoveListener(this);
    const std::scoped_lock lock(*lock_);
    streams_.erase(found);
  }
  if (!streams_.empty()) {
    return;
  }
  if (!MessageLoop::Exists()) {
    Stop();
    return;
  }
  {
    // A tone ends with its call.
    const std::scoped_lock lock(*lock_);
    pendingTone_.Release();
  }
  // Stopping waits for the device thread and the sound server, so it waits until what the call's
  // end sends, such as the answer to the peer's BYE, has left. A stream that started meanwhile
  // starts the device again, as it would have found it stopped.
  MessageLoop::Current().Post(lifetime_.Guard([this] {
    Stop();
    if (std::ranges::any_of(streams_,
                            [](const Ref<IAudioStream>& stream) { return stream->IsStarted(); })) {
      Start();
    }
  }));
}

}  // namespace velafon
