#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/bytes.h"

namespace velafon {

class LogStream;

/// The identifiers of the elements that the phone builds or reads (Q.931 table 4-3).
enum Q931ElementId : uint8_t {
  kBearerCapabilityElement = 0x04,
  kCauseElement = 0x08,
  kCallStateElement = 0x14,
  kDisplayElement = 0x28,
  kKeypadElement = 0x2C,
  kCallingPartyNumberElement = 0x6C,
  kCalledPartyNumberElement = 0x70,
  kUserUserElement = 0x7E,
};

/// Empty for an identifier that Q.931 and Q.932 do not define.
std::string ElementName(uint8_t identifier);

/// One information element of a Q.931 message (Q.931 clause 4.5.1). H.225.0 gives the User-user
/// element a length of two octets.
class Q931InformationElement {
 public:
  explicit Q931InformationElement(uint8_t identifier, Bytes content = {})
      : identifier_(identifier) {
    SetContent(std::move(content));
  }

  /// Removes one element from the front of `octets`. Fails, leaving them alone, if it is cut short.
  static std::optional<Q931InformationElement> Decode(ByteView& octets);
  void Encode(Bytes& target) const;
  void Dump(LogStream& log) const;

  uint8_t GetIdentifier() const { return identifier_; }
  size_t GetLength() const { return content_.size(); }
  ByteView GetContent() const { return content_; }

  /// Keeps as much as the element's length field can count.
  void SetContent(Bytes content);
  Bytes DetachContent() { return std::exchange(content_, {}); }
  void Clear() { content_.clear(); }

 private:
  uint8_t identifier_;
  Bytes content_;
};

}  // namespace velafon
