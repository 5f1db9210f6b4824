/*
 * Reads search entries straight out of BER octets, keeping the octets and noting each string as an
 * offset and a size within them. Read takes over the message's buffer, walks the nested elements,
 * and gives the buffer back if it meets another form. FromValue builds the same layout from a
 * decoded value by appending its strings to a new buffer. Either way the values of all attributes
 * lie in one list, where each attribute has a consecutive run.
 */
#include "directory/ldap/ldap_search_entry.h"

#include <utility>

#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "asn1/wire/ber.h"

namespace velafon {
namespace {

// The identifier octets of the plain form (X.690 8.1.2).
constexpr uint8_t kInteger = 0x02;
constexpr uint8_t kOctetString = 0x04;
constexpr uint8_t kSequence = 0x30;
constexpr uint8_t kSet = 0x31;
// [APPLICATION 4], constructed.
constexpr uint8_t kSearchResultEntry = 0x64;

constexpr uint8_t kSignBit = 0x80;
constexpr size_t kMessageIDOctets = 4;

/// The next element if it has this identifier; nothing, and `octets` unchanged, otherwise.
std::optional<ByteView> ReadElement(ByteView& octets, uint8_t identifier) {
  ByteView rest = octets;
  const std::optional<BerPlainElement> element = BerReadPlainElement(rest);
  if (!element || element->identifier != identifier) {
    return std::nullopt;
  }
  octets = rest;
  return element->contents;
}

/// A MessageID in as many octets as its number needs, or more up to four; it is never negative
/// (RFC 2251 section 4.1.1.1).
std::optional<uint32_t> ReadMessageID(ByteView contents) {
  // Four octets without the sign bit reach at most 2147483647, so the shifts below lose nothing.
  if (contents.empty() || contents.size() > kMessageIDOctets || (contents[0] & kSignBit) != 0) {
    return std::nullopt;
  }
  uint32_t number = 0;
  for (const uint8_t octet : contents) {
    // The most significant octet comes first: 01 2C gives 1, then 1 * 256 + 44 = 300.
    number = number << 8 | octet;
  }
  return number;
}

}  // namespace

std::optional<LDAPSearchEntry> LDAPSearchEntry::Read(COctetBuffer& message) {
  LDAPSearchEntry entry;
  // Moved in before the reading, because pieces are offsets into octets_. They stay right when the
  // entry itself is moved.
  entry.octets_ = std::move(message);
  if (entry.ReadMessage()) {
    entry.isMessage_ = true;
    return entry;
  }
  // The caller gets the same octets back and can hand them to the general decoder.
  message = std::move(entry.octets_);
  return std::nullopt;
}

bool LDAPSearchEntry::ReadMessage() {
  ByteView rest = octets_;
  std::optional<ByteView> fields = ReadElement(rest, kSequence);
  if (!fields || !rest.empty()) {
    return false;
  }
  const std::optional<ByteView> messageId = ReadElement(*fields, kInteger);
  const std::optional<uint32_t> number = messageId ? ReadMessageID(*messageId) : std::nullopt;
  std::optional<ByteView> entry = number ? ReadElement(*fields, kSearchResultEntry) : std::nullopt;
  // Anything after the entry, such as controls, makes this a message for the general decoder.
  if (!entry || !fields->empty()) {
    return false;
  }
  messageId_ = *number;
  const std::optional<ByteView> name = ReadElement(*entry, kOctetString);
  const std::optional<ByteView> attributes = name ? ReadElement(*entry, kSequence) : std::nullopt;
  if (!attributes || !entry->empty()) {
    return false;
  }
  objectName_ = Locate(*name);
  return ReadAttributes(*attributes);
}

// PartialAttributeList: a SEQUENCE of SEQUENCEs of a type and a SET of values. The first pass
// checks them and counts, so that the second fills lists of the right sizes.
bool LDAPSearchEntry::ReadAttributes(ByteView list) {
  size_t attributeCount = 0;
  size_t valueCount = 0;
  if (!ForEachAttribute(list, [&](ByteView /*type*/, ByteView values) {
        ++attributeCount;
        return ForEachValue(values, [&](ByteView /*value*/) { ++valueCount; });
      })) {
    return false;
  }
  attributes_.reserve(attributeCount);
  values_.reserve(valueCount);
  return ForEachAttribute(list, [&](ByteView type, ByteView values) {
    const auto firstValue = static_cast<uint32_t>(values_.size());
    // The result can be ignored, since the first pass has accepted these same values.
    ForEachValue(values, [&](ByteView value) { values_.push_back(Locate(value)); });
    // Two attributes with 2 and 3 values get the runs {0, 2} and {2, 3}; one without values gets a
    // count of 0.
    attributes_.push_back(
        {Locate(type), firstValue, static_cast<uint32_t>(values_.size()) - firstValue});
    return true;
  });
}

template <typename Visit>
bool LDAPSearchEntry::ForEachAttribute(ByteView list, Visit visit) {
  while (!list.empty()) {
    std::optional<ByteView> fields = ReadElement(list, kSequence);
    const std::optional<ByteView> type = fields ? ReadElement(*fields, kOctetString) : std::nullopt;
    const std::optional<ByteView> values = type ? ReadElement(*fields, kSet) : std::nullopt;
    if (!values || !fields->empty() || !visit(*type, *values)) {
      return false;
    }
  }
  return true;
}

// An empty SET is accepted and visits nothing, as in the answer to a search for types only.
template <typename Visit>
bool LDAPSearchEntry::ForEachValue(ByteView values, Visit visit) {
  while (!values.empty()) {
    const std::optional<ByteView> value = ReadElement(values, kOctetString);
    if (!value) {
      return false;
    }
    visit(*value);
  }
  return true;
}

ASN1ValuePtr LDAPSearchEntry::DecodeMessage() const {
  // An entry made from a value holds its strings back to back, without the headers that a decoder
  // needs.
  return isMessage_ ? DecodeBer(kLDAPModule, "LDAPMessage", octets_) : nullptr;
}

LDAPSearchEntry LDAPSearchEntry::FromValue(ASN1View entry) {
  LDAPSearchEntry result;
  // A name of 4 octets becomes {0, 4}, and a type of 4 octets after it {4, 4}.
  result.objectName_ = result.Append(entry["objectName"].GetOctets());
  for (const ASN1View attribute : entry["attributes"].GetElements()) {
    const Piece type = result.Append(attribute["type"].GetOctets());
    const auto firstValue = static_cast<uint32_t>(result.values_.size());
    for (const ASN1View value : attribute["vals"].GetElements()) {
      result.values_.push_back(result.Append(value.GetOctets()));
    }
    result.attributes_.push_back(
        {type, firstValue, static_cast<uint32_t>(result.values_.size()) - firstValue});
  }
  return result;
}

// The octets are those of one message, which the framing keeps far below 4 GB.
LDAPSearchEntry::Piece LDAPSearchEntry::Locate(ByteView string) const {
  // The string must be a view into octets_, or the distance between the two pointers means
  // nothing.
  return {static_cast<uint32_t>(string.data() - octets_.data()),
          static_cast<uint32_t>(string.size())};
}

LDAPSearchEntry::Piece LDAPSearchEntry::Append(ByteView string) {
  // The offset is the size before the insertion, and it still holds when a later insertion moves
  // the buffer.
  const Piece piece{static_cast<uint32_t>(octets_.size()), static_cast<uint32_t>(string.size())};
  octets_.insert(octets_.end(), string.begin(), string.end());
  return piece;
}

}  // namespace velafon
