#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bin_data_event.h"
#include "h323/radius/radius_attribute.h"
#include "h323/radius/radius_dictionary.h"

namespace velafon {

using RadiusAttributeList = std::vector<RadiusAttribute>;

/// A RADIUS packet (RFC 2865 section 3) with its sender or destination. The event's code is the
/// packet's.
class RadiusMessage : public Event {
 public:
  using Authenticator = std::array<uint8_t, 16>;

  /// With a new authenticator.
  explicit RadiusMessage(uint8_t code);

  /// Null unless the packet's lengths fit together. Octets behind the packet are padding.
  static std::unique_ptr<RadiusMessage> Decode(ByteView packet);
  /// Null if an attribute is invalid or the packet too long.
  std::unique_ptr<BinDataEvent> Encode() const;
  /// Whether it has the attributes that its code needs and no more than that allows.
  bool Validate() const;
  /// Of the whole packet; 0 if the length field could not hold it.
  size_t GetLength() const;

  uint8_t GetIdentifier() const { return identifier_; }
  void SetIdentifier(uint8_t identifier) { identifier_ = identifier; }
  IPAddressPort GetPeer() const { return peer_; }
  void SetPeer(IPAddressPort peer) { peer_ = peer; }

  const Authenticator& GetAuthenticator() const { return authenticator_; }
  void SetAuthenticator(const Authenticator& authenticator) { authenticator_ = authenticator; }
  void NewAuthenticator();
  /// Signs a finished answer, whose authenticator until then is the request's.
  bool SetResponseAuthenticator(ByteView secret);

  const RadiusAttributeList& GetAttributes() const { return attributes_; }
  /// The first of that type, or null.
  const RadiusAttribute* FindAttribute(uint8_t type) const;
  void AddAttribute(RadiusAttribute attribute) { attributes_.push_back(std::move(attribute)); }
  /// A text that is too long leaves the attribute empty.
  void AddTextAttribute(uint8_t type, std::string_view text);
  void CopyProxyStates(const RadiusMessage& request);

  /// The User-Password of a valid Access-Request, with the zeros that pad it.
  std::optional<Bytes> DecodeUserPassword(ByteView secret) const;

 private:
  bool IsCompleteAccessRequest() const;

  uint8_t identifier_ = 0;
  Authenticator authenticator_{};
  RadiusAttributeList attributes_;
  IPAddressPort peer_;
};

}  // namespace velafon
