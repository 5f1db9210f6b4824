#include "media/audio_buffer_queue.h"

#include <utility>

namespace velafon {

void CAudioBufferQueue::QueueBuffer(CSampleBuffer frame) {
  CAudioBuffer& buffer = buffers_.emplace_back();
  buffer.samples = std::move(frame);
  buffer.header.data = buffer.samples.GetData();
  hardware_.Submit(buffer.header);
}

std::optional<CSampleBuffer> CAudioBufferQueue::PopBuffer() {
  if (buffers_.empty() || !buffers_.front().header.done) {
    return std::nullopt;
  }
  CSampleBuffer frame = std::move(buffers_.front().samples);
  buffers_.pop_front();
  return frame;
}

void CAudioBufferQueue::OpenHardware(const std::string& name,
                                     SoundStreamSlot::OpenedHandler opened) {
  for (size_t i = 0; i < kFramesInFlight; ++i) {
    QueueBuffer(CSampleBuffer(kFrameSize));
  }
  hardware_.Open(name, GetEngineFormat(), std::move(opened));
}

void CAudioBufferQueue::CloseHardware() {
  hardware_.Close();
  buffers_.clear();
}

}  // namespace velafon
