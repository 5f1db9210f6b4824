#include "core/ip_address_port.h"

#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

std::string DottedQuad(uint32_t address) {
  return Format("%d.%d.%d.%d", address >> 24, address >> 16 & 0xFF, address >> 8 & 0xFF,
                address & 0xFF);
}

std::optional<uint32_t> ConsumeDottedQuad(std::string_view& text, bool skipBlanks) {
  uint32_t address = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && !ConsumePrefix(text, ".")) {
      return std::nullopt;
    }
    if (skipBlanks) {
      text = TrimLeft(text);
    }
    const std::optional<uint8_t> part = ConsumeNumber<uint8_t>(text);
    if (!part) {
      return std::nullopt;
    }
    address = address << 8 | *part;
  }
  return address;
}

}  // namespace

bool IPAddressPort::Parse(std::string_view text, uint32_t newPort) {
  const std::optional<uint32_t> parsed = ConsumeDottedQuad(text, /*skipBlanks=*/true);
  *this = parsed ? IPAddressPort{*parsed, newPort} : IPAddressPort{};
  return parsed.has_value();
}

std::string IPAddressPort::ToText() const {
  return address == 0 ? "" : DottedQuad(address);
}

std::string IPAddressPort::ToTextWithPort() const {
  return Format("%s : %d", DottedQuad(address), port);
}

std::string IPAddressPort::ToShortTextWithPort() const {
  return Format("%s:%d", DottedQuad(address), port);
}

std::optional<uint32_t> ParseDottedQuad(std::string_view text) {
  const std::optional<uint32_t> address = ConsumeDottedQuad(text, /*skipBlanks=*/false);
  return text.empty() ? address : std::nullopt;
}

bool IsValidIPAddress(std::string_view text) {
  const std::optional<uint32_t> address = ParseDottedQuad(text);
  return address && *address != INADDR_ANY && *address != INADDR_BROADCAST;
}

bool IsMulticastOrBroadcast(uint32_t address) {
  return IN_MULTICAST(address) || address == INADDR_BROADCAST;
}

IPAddressPort SockaddrToIPAddressPort(const sockaddr_in& name) {
  if (name.sin_family != AF_INET) {
    return {};
  }
  return {ntohl(name.sin_addr.s_addr), ntohs(name.sin_port)};
}

sockaddr_in IPAddressPortToSockaddr(IPAddressPort address) {
  return {.sin_family = AF_INET,
          .sin_port = htons(static_cast<uint16_t>(address.port)),
          .sin_addr = {htonl(address.address)}};
}

}  // namespace velafon
