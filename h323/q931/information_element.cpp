/*
 * Translates Q.931 information elements between their octets on the wire and an identifier with
 * content, and prints them for the log. The identifier alone fixes how wide the length field is,
 * and decoding, encoding and the size limit on content share that one rule. An element that was
 * decoded therefore encodes again with the same layout.
 */
#include "h323/q931/information_element.h"

#include <algorithm>

#include "core/log.h"
#include "core/name_table.h"
#include "core/octet_buffer.h"

namespace velafon {
namespace {

constexpr uint8_t kSingleOctetFlag = 0x80;
constexpr size_t kDumpIndent = 2;

constexpr NamedCode kElementNames[] = {
    {0x04, "Bearer capability"},
    {0x08, "Cause"},
    {0x0D, "Extended facility"},
    {0x10, "Call identity"},
    {0x14, "Call state"},
    {0x18, "Channel identification"},
    {0x1C, "Facility"},
    {0x1E, "Progress indicator"},
    {0x20, "Network-specific facilities"},
    {0x27, "Notification indicator"},
    {0x28, "Display"},
    {0x29, "Date/time"},
    {0x2C, "Keypad facility"},
    {0x32, "Information request"},
    {0x34, "Signal"},
    {0x38, "Feature activation"},
    {0x39, "Feature indication"},
    {0x3A, "Service profile identification"},
    {0x3B, "Endpoint identifier"},
    {0x40, "Information rate"},
    {0x42, "End-to-end transit delay"},
    {0x43, "Transit delay selection and indication"},
    {0x44, "Packet layer binary parameters"},
    {0x45, "Packet layer window size"},
    {0x46, "Packet size"},
    {0x47, "Closed user group"},
    {0x4A, "Reverse charging indication"},
    {0x6C, "Calling party number"},
    {0x6D, "Calling party subaddress"},
    {0x70, "Called party number"},
    {0x71, "Called party subaddress"},
    {0x74, "Redirecting number"},
    {0x78, "Transit network selection"},
    {0x79, "Restart indicator"},
    {0x7C, "Low layer compatibility"},
    {0x7D, "High layer compatibility"},
    {0x7E, "User-user"},
    {0xA1, "Sending complete"},
};

// An identifier with the top bit set is the whole element, with neither length nor content. So
// 0xA1 gives 0, 0x7E gives 2 and 0x6C gives 1.
size_t CountLengthOctets(uint8_t identifier) {
  if (identifier & kSingleOctetFlag) {
    return 0;
  }
  return identifier == kUserUserElement ? 2 : 1;
}

}  // namespace

std::string ElementName(uint8_t identifier) {
  return NameOf(kElementNames, identifier, "");
}

std::optional<Q931InformationElement> Q931InformationElement::Decode(ByteView& octets) {
  if (octets.empty()) {
    return std::nullopt;
  }
  const uint8_t identifier = octets.front();
  const size_t headerSize = 1 + CountLengthOctets(identifier);
  if (octets.size() < headerSize) {
    return std::nullopt;
  }
  // The length is big-endian: after 0x7E, the octets 0x01 0x02 make 258. A single-octet element
  // skips the loop and keeps length 0.
  size_t length = 0;
  for (const uint8_t octet : octets.first(headerSize).subspan(1)) {
    length = length << 8 | octet;
  }
  // The header is known to fit by now, so the subtraction cannot wrap below zero.
  if (octets.size() - headerSize < length) {
    return std::nullopt;
  }
  Q931InformationElement element(identifier, ToBytes(octets.subspan(headerSize, length)));
  octets = octets.subspan(headerSize + length);
  return element;
}

void Q931InformationElement::Encode(Bytes& target) const {
  target.push_back(identifier_);
  // High octet first: 258 octets of user-user content are announced as 0x01, then 0x02. SetContent
  // has kept the size within what these octets can hold.
  for (size_t left = CountLengthOctets(identifier_); left > 0; --left) {
    target.push_back(static_cast<uint8_t>(content_.size() >> 8 * (left - 1)));
  }
  AppendBytes(target, content_);
}

void Q931InformationElement::Dump(LogStream& log) const {
  log << "Q.931 message information element" << NewLine << "  element ID = " << identifier_;
  if (const std::string name = ElementName(identifier_); !name.empty()) {
    log << " (" << name << ")";
  }
  log << NewLine << "  length     = " << content_.size() << NewLine;
  if (!content_.empty()) {
    std::string dump = "  ";
    AppendHexDump(dump, content_, kDumpIndent);
    log << dump << NewLine;
  }
}

void Q931InformationElement::SetContent(Bytes content) {
  // The limit is 0, 255 or 65535 for 0, 1 or 2 length octets. Content beyond it is cut from the
  // end, and a single-octet element keeps none. The identifier must be set before this runs.
  const size_t maxLength = (size_t{1} << 8 * CountLengthOctets(identifier_)) - 1;
  content_ = std::move(content);
  content_.resize(std::min(content_.size(), maxLength));
}

}  // namespace velafon
