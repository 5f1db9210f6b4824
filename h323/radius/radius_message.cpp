#include "h323/radius/radius_message.h"

#include <algorithm>
#include <limits>
#include <map>

#include "core/md5.h"
#include "core/unique_id.h"

namespace velafon {
namespace {

constexpr size_t kLengthOffset = 2;
constexpr size_t kAuthenticatorOffset = 4;
constexpr size_t kHeaderLength = 20;
constexpr size_t kMaxPacketLength = 4096;

bool IsValidPacketLength(size_t length) {
  return length >= kHeaderLength && length <= kMaxPacketLength;
}

MD5Digest DigestOf(ByteView first, ByteView second) {
  MD5Context context;
  MD5Init(context);
  MD5Update(context, first);
  MD5Update(context, second);
  return MD5Final(context);
}

}  // namespace

RadiusMessage::RadiusMessage(uint8_t code) : Event(EVENT_RADIUS_MESSAGE, code) {
  NewAuthenticator();
}

std::unique_ptr<RadiusMessage> RadiusMessage::Decode(ByteView packet) {
  if (packet.size() < kHeaderLength) {
    return nullptr;
  }
  const size_t length = ReadBigEndian16(packet.subspan(kLengthOffset));
  if (length < kHeaderLength || length > packet.size()) {
    return nullptr;
  }
  auto message = std::make_unique<RadiusMessage>(packet[0]);
  message->identifier_ = packet[1];
  std::ranges::copy(packet.first(kHeaderLength).subspan(kAuthenticatorOffset),
                    message->authenticator_.begin());
  for (ByteView rest = packet.first(length).subspan(kHeaderLength); !rest.empty();) {
    std::optional<RadiusAttribute> attribute = RadiusAttribute::Decode(rest);
    if (!attribute) {
      return nullptr;
    }
    message->AddAttribute(std::move(*attribute));
  }
  return message;
}

std::unique_ptr<BinDataEvent> RadiusMessage::Encode() const {
  const size_t length = GetLength();
  if (!IsValidPacketLength(length)) {
    return nullptr;
  }
  Bytes packet{static_cast<uint8_t>(GetCode()), identifier_};
  AppendBigEndian16(packet, static_cast<uint16_t>(length));
  AppendBytes(packet, authenticator_);
  for (const RadiusAttribute& attribute : attributes_) {
    if (!attribute.Encode(packet)) {
      return nullptr;
    }
  }
  return std::make_unique<BinDataEvent>(std::move(packet), peer_);
}

bool RadiusMessage::Validate() const {
  std::map<uint8_t, size_t> counts;
  for (const RadiusAttribute& attribute : attributes_) {
    const uint8_t type = attribute.GetType();
    if (!attribute.IsValid() || ++counts[type] > GetMaxRadiusAttributeCount(GetCode(), type)) {
      return false;
    }
  }
  return IsValidPacketLength(GetLength()) &&
         (GetCode() != kRadiusAccessRequest || IsCompleteAccessRequest());
}

// RFC 2865 section 4.1.
bool RadiusMessage::IsCompleteAccessRequest() const {
  const auto has = [this](uint8_t type) { return FindAttribute(type) != nullptr; };
  const bool hasCredentials = has(kRadiusUserPassword)
                                  ? !has(kRadiusCHAPPassword)
                                  : has(kRadiusCHAPPassword) || has(kRadiusState);
  return hasCredentials && (has(kRadiusNASIPAddress) || has(kRadiusNASIdentifier));
}

size_t RadiusMessage::GetLength() const {
  size_t length = kHeaderLength;
  for (const RadiusAttribute& attribute : attributes_) {
    length += attribute.GetLength();
  }
  return length <= std::numeric_limits<uint16_t>::max() ? length : 0;
}

void RadiusMessage::NewAuthenticator() {
  authenticator_ = UniqueId::NextRaw();
}

bool RadiusMessage::SetResponseAuthenticator(ByteView secret) {
  const std::unique_ptr<BinDataEvent> packet = Encode();
  if (!packet || secret.empty()) {
    return false;
  }
  authenticator_ = DigestOf(packet->data, secret);
  return true;
}

const RadiusAttribute* RadiusMessage::FindAttribute(uint8_t type) const {
  const auto found = std::ranges::find(attributes_, type, &RadiusAttribute::GetType);
  return found == attributes_.end() ? nullptr : &*found;
}

void RadiusMessage::AddTextAttribute(uint8_t type, std::string_view text) {
  attributes_.emplace_back(type).SetText(text);
}

void RadiusMessage::CopyProxyStates(const RadiusMessage& request) {
  for (const RadiusAttribute& attribute : request.attributes_) {
    if (attribute.GetType() == kRadiusProxyState) {
      AddAttribute(attribute);
    }
  }
}

// RFC 2865 section 5.2. What follows the last whole block gives zeros.
std::optional<Bytes> RadiusMessage::DecodeUserPassword(ByteView secret) const {
  const RadiusAttribute* attribute = FindAttribute(kRadiusUserPassword);
  if (GetCode() != kRadiusAccessRequest || secret.empty() || !attribute || !Validate()) {
    return std::nullopt;
  }
  const ByteView hidden = attribute->GetData();
  Bytes password(hidden.size());
  ByteView block = authenticator_;
  for (size_t start = 0; start + block.size() <= hidden.size(); start += block.size()) {
    const MD5Digest mask = DigestOf(secret, block);
    block = hidden.subspan(start, mask.size());
    for (size_t i = 0; i < mask.size(); ++i) {
      password[start + i] = block[i] ^ mask[i];
    }
  }
  return password;
}

}  // namespace velafon
