/*
 * Holds a stage's format and the converter made for it, which the device thread uses through
 * Convert.
 */
#include "media/audio_stream.h"

namespace velafon {

bool IAudioStream::SetFormat(const CodecInfo& codec) {
  if (&codec != format_) {
    // The converter is replaced under the device lock, as the device thread may be converting with
    // it.
    const std::scoped_lock lock(*deviceLock_);
    format_ = &codec;
    converter_ = MakeConverter(codec.format);
  }
  return true;
}

bool IAudioStream::Stop() {
  Enter(MediaState::kStopped);
  return true;
}

CSampleBuffer IAudioStream::Convert(const CSampleBuffer& input) const {
  return converter_ ? converter_->Convert(input) : CSampleBuffer();
}

void IAudioStream::Notify(MediaEventCode event) {
  listeners_.Notify(&IMediaComponentListener::OnComponentEvent, event, *this);
}

}  // namespace velafon
