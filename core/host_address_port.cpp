/*
 * Holds a host's text beside its address and tracks how far the address is known: at once for a
 * dotted quad, or after a look-up that succeeds or fails for a name. Setting a new host starts
 * this over.
 */
#include "core/host_address_port.h"

#include <optional>

#include "core/format.h"
#include "core/host_name.h"

namespace velafon {

void HostAddressPort::Set(std::string_view host, uint32_t port) {
  const std::optional<uint32_t> numeric = ParseDottedQuad(host);
  address_ = {numeric.value_or(0), port};
  hostName_ = host;
  isNumeric_ = numeric.has_value();
  resolved_ = isNumeric_;
  lookUpFailed_ = false;
}

void HostAddressPort::TakeLookUp(const std::vector<uint32_t>& addresses) {
  // The address of a numeric host or of an earlier successful look-up is not replaced by a late
  // answer.
  if (resolved_) {
    return;
  }
  // Only the first address is used; the port stays as it was set.
  address_.address = addresses.empty() ? 0 : addresses.front();
  resolved_ = !addresses.empty();
  lookUpFailed_ = addresses.empty();
}

bool HostAddressPort::ReverseLookup() {
  if (!isNumeric_) {
    return true;
  }
  hostName_ = ReverseLookupName(address_);
  return !hostName_.empty();
}

const std::string& HostAddressPort::GetHostName() {
  // The text is empty for a host made from an address. A name found is kept, while a failed
  // reverse look-up is tried again at the next call.
  if (hostName_.empty()) {
    ReverseLookup();
  }
  return hostName_;
}

std::string HostAddressPort::ToText() const {
  if (isNumeric_) {
    return address_.ToTextWithPort();
  }
  const std::string text = Format("%s : %u", hostName_, address_.port);
  return resolved_ ? text + " (" + address_.ToTextWithPort() + ")" : text;
}

std::string HostAddressPort::ToShortText() const {
  if (isNumeric_) {
    return address_.ToShortTextWithPort();
  }
  return address_.port == 0 ? hostName_ : Format("%s:%u", hostName_, address_.port);
}

}  // namespace velafon
