#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/event.h"
#include "h323/q931/information_element.h"
#include "h323/q931/message_type.h"

namespace velafon {

/// Set in a call reference by the side that did not choose the value (Q.931 clause 4.3).
inline constexpr uint32_t kCallReferenceFlag = 0x8000;
inline constexpr uint32_t kCallReferenceMask = 0x7FFF;
/// User-network call control messages (Q.931 clause 4.2).
inline constexpr uint8_t kQ931ProtocolDiscriminator = 8;

/// A Q.931 message as H.225.0 uses it. Its event code is the message type. The elements are built
/// and read with h323/q931/elements.h.
class Q931Message : public Event {
 public:
  /// `callReference` is as on the wire, with its flag. H.225.0 uses references of two octets.
  Q931Message(uint8_t type, uint32_t callReference, uint8_t callReferenceLength = 2)
      : Event(EVENT_Q931_MESSAGE, type),
        callReferenceLength_(callReferenceLength),
        callReference_(callReference) {}

  /// Null if the header is cut short. An element that is cut short ends the message. A message of
  /// another protocol has type 0 and no elements.
  static std::unique_ptr<Q931Message> Decode(ByteView octets);
  Bytes Encode() const;
  /// The number of octets written; 0 if they do not fit.
  size_t EncodeTo(std::span<uint8_t> buffer) const;
  void Dump(LogStream& log) const;

  uint8_t GetProtocolDiscriminator() const { return discriminator_; }
  uint8_t GetCallReferenceLength() const { return callReferenceLength_; }
  uint32_t GetCallReference() const { return callReference_; }
  uint8_t GetMessageType() const { return static_cast<uint8_t>(GetCode()); }

  const std::vector<Q931InformationElement>& GetElements() const { return elements_; }
  /// The received octets ended inside an element, which is not among the elements.
  bool IsCutShort() const { return cutShort_; }
  /// The first element with that identifier, or null.
  const Q931InformationElement* FindElement(uint8_t identifier) const;
  void AddElement(Q931InformationElement element) { elements_.push_back(std::move(element)); }
  /// False, changing nothing, if no element has that identifier.
  bool ReplaceElement(uint8_t identifier, Q931InformationElement element);
  /// Removes the elements and keeps the header.
  void Clear() { elements_.clear(); }

 private:
  static std::unique_ptr<Q931Message> DecodeCallControl(ByteView octets);
  static std::unique_ptr<Q931Message> DecodeOtherProtocol(ByteView octets);

  uint8_t discriminator_ = kQ931ProtocolDiscriminator;
  uint8_t callReferenceLength_ = 2;
  uint32_t callReference_;
  std::vector<Q931InformationElement> elements_;
  bool cutShort_ = false;
};

using Q931MessagePtr = std::unique_ptr<Q931Message>;

}  // namespace velafon
