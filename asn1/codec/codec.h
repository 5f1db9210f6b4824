#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "asn1/types/type_info.h"
#include "core/last_error.h"
#include "core/octet_buffer.h"
#include "platform/ref.h"

namespace velafon {

enum class ASN1CodecState : uint32_t { kReady, kClosed };

enum class ASN1CodecEvent : uint32_t { kClosed, kError, kQueued };

enum ASN1CodecError : uint32_t {
  kASN1CodecInvalidState = 1,
  kASN1CodecQueueEmpty = 2,
  kASN1CodecNoValue = 3,
  kASN1CodecEncodingFailed = 4,
  kASN1CodecBadLength = 5,
  kASN1CodecBadHeader = 7,
  kASN1CodecDecodingFailed = 9,
};

/// What a codec's event is about: the value or the octets that it could not code, or those that it
/// has just queued. A listener that empties the queue must be the only one.
struct ASN1CodecEventData {
  const ASN1TypeBase2* value = nullptr;
  const COctetBuffer* octets = nullptr;
};

/// What message encoders and decoders have in common: the state and the last error.
class ASN1Codec : public RefCounted, public LastError {
 public:
  ASN1CodecState GetState() const { return state_; }
  static std::string GetStateName(ASN1CodecState state);

  /// Tells the listeners, and refuses work from then on. What is queued can still be taken.
  bool Close();

 protected:
  explicit ASN1Codec(bool tpkt);

  bool UsesTpkt() const { return tpkt_; }
  /// Records an error when the codec is closed.
  bool CheckReady(std::string_view operation);
  virtual void Notify(ASN1CodecEvent event, const ASN1CodecEventData& data) = 0;

  template <typename T>
  using Queue = std::deque<std::unique_ptr<T>>;

  template <typename T>
  std::unique_ptr<T> TakeOldest(Queue<T>& queue, std::string_view operation) {
    if (queue.empty()) {
      Fail(kASN1CodecQueueEmpty, std::string("operation ").append(operation));
      return nullptr;
    }
    std::unique_ptr<T> oldest = std::move(queue.front());
    queue.pop_front();
    return oldest;
  }

  template <typename T>
  static std::vector<const T*> ListAll(const Queue<T>& queue) {
    std::vector<const T*> items;
    items.reserve(queue.size());
    for (const std::unique_ptr<T>& item : queue) {
      items.push_back(item.get());
    }
    return items;
  }

 private:
  bool tpkt_;
  ASN1CodecState state_ = ASN1CodecState::kReady;
};

}  // namespace velafon
