/*
 * Joins a stream stage, a codec and a borrowed socket pair into one direction of a call. Whether
 * it is started is asked of the stage, while its own state tells only created from closed. The
 * stage must be set before the codec, and the codec before `Start`.
 */
#include "media/rtp_endpoint.h"

#include <utility>

#include "core/name_table.h"
#include "media/audio_stream.h"
#include "media/rtp_socket_pair.h"

namespace velafon {

CRTPEndpoint::CRTPEndpoint() = default;

CRTPEndpoint::~CRTPEndpoint() = default;

IPAddressPort CRTPEndpoint::GetLocalAddress() const {
  return socketPair_ ? socketPair_->GetLocalAddress() : IPAddressPort();
}

IPAddressPort CRTPEndpoint::GetLocalControlAddress() const {
  return socketPair_ ? socketPair_->GetLocalControlAddress() : IPAddressPort();
}

void CRTPEndpoint::SetRemoteAddress(const IPAddressPort& address) {
  if (socketPair_) {
    socketPair_->SetRemoteAddress(address);
  }
}

void CRTPEndpoint::SetRemoteControlAddress(const IPAddressPort& address) {
  if (socketPair_) {
    socketPair_->SetRemoteControlAddress(address);
  }
}

void CRTPEndpoint::SetSourceAddress(uint32_t address) {
  if (socketPair_) {
    socketPair_->SetSourceAddress(address);
  }
}

void CRTPEndpoint::SetStream(Ref<IAudioStream> stream) {
  DetachStream();
  stream_ = std::move(stream);
}

void CRTPEndpoint::DetachStream() {
  if (stream_) {
    stream_->Close();  // From here on the audio thread no longer reaches this endpoint.
    stream_ = nullptr;
  }
}

bool CRTPEndpoint::SetCodec(const CodecInfo& codec) {
  // Set even when the stage refuses the codec, so `GetCodec` gives the last one asked for and
  // `GetStreamCodec` the one in use.
  codec_ = &codec;
  return stream_ && stream_->SetFormat(codec);
}

const CodecInfo* CRTPEndpoint::GetStreamCodec() const {
  return stream_ ? stream_->GetFormat() : nullptr;
}

bool CRTPEndpoint::Start() {
  // A codec can only come from a stage, so `stream_` is not null when the second test runs.
  if (GetStreamCodec() == nullptr || !stream_->Start()) {
    return false;
  }
  Notify(MEDIA_EVENT_STARTED);
  return true;
}

bool CRTPEndpoint::Stop() {
  if (stream_) {
    stream_->Stop();
    Notify(MEDIA_EVENT_STOPPED);
  }
  return true;
}

bool CRTPEndpoint::Close() {
  if (state_ == RTPState::kClosed) {
    return true;
  }
  // A session drops its reference on the closing event, which could otherwise destroy the endpoint
  // in the middle of this method.
  const Ref self(this);
  if (IsStarted()) {
    Stop();
  }
  // Must come before the pair is let go, as the audio thread can reach this endpoint until the
  // stage is closed.
  DetachStream();
  socketPair_ = nullptr;
  state_ = RTPState::kClosed;
  Notify(MEDIA_EVENT_CLOSED);
  return true;
}

bool CRTPEndpoint::IsStarted() const {
  return stream_ && stream_->IsStarted();
}

std::string CRTPEndpoint::GetStateName(RTPState state) {
  static constexpr NamedCode kNames[] = {{RTPState::kCreated, "Created"},
                                         {RTPState::kClosed, "Closed"}};
  return NameOf(kNames, state);
}

void CRTPEndpoint::Notify(MediaEventCode event) {
  const Ref self(this);
  listeners_.Notify(&IMediaComponentListener::OnComponentEvent, event, *this);
}

}  // namespace velafon
