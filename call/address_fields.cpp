/*
 * Walks a dial string field by field and keeps the character range of the field read last, so that
 * an error can name its place. Failed checks end in Fail, after which HasNext is false: Read then
 * returns empty strings, and the checks that fail on these cannot replace the first error.
 */
#include "call/address_fields.h"

#include "core/colon_text.h"
#include "core/host_name.h"
#include "platform/text.h"

namespace velafon {

AddressFields::AddressFields(std::string_view text, std::string_view scheme,
                             std::string_view wrongScheme)
    : fields_(SplitColonList(text)) {
  Require(HasNext(), "type prefix missing");
  Require(EqualsNoCase(Read(), scheme), wrongScheme);
}

std::string AddressFields::Read() {
  if (!HasNext()) {
    Fail("':' expected", end_);
    return {};
  }
  // The 1 steps over the colon. In "ILS:bob" the scheme runs from 0 to 3 and the name from 4 to 7;
  // one more Read would fail at 7, where a colon is missing.
  start_ = next_ == 0 ? 0 : end_ + 1;
  end_ = start_ + CountCharacters(fields_[next_]);
  return fields_[next_++];
}

std::string AddressFields::ReadRest(std::string_view message) {
  std::string rest = Read();
  Require(!rest.empty(), message);
  while (HasNext()) {
    rest += ":" + Read();
  }
  return rest;
}

std::string AddressFields::ReadHost(std::string_view message) {
  std::string host = Read();
  Require(IsValidHostOrIPAddress(host), message);
  return host;
}

uint32_t AddressFields::ReadFinalPort(uint32_t defaultPort, std::string_view message) {
  if (!HasNext()) {
    return defaultPort;
  }
  const std::optional<uint32_t> port = ReadPortNumber(Read());
  Require(port.has_value(), message);
  // Adds nothing after a bad port, since HasNext is then false.
  ExpectEnd();
  return port.value_or(defaultPort);
}

void AddressFields::ExpectEnd() {
  if (HasNext()) {
    Fail("unexpected character", end_);
  }
}

void AddressFields::Require(bool condition, std::string_view message) {
  if (!condition) {
    Fail(message, start_);
  }
}

void AddressFields::Fail(std::string_view message, size_t position) {
  if (!error_) {
    error_ = {std::string(message), position};
  }
}

std::optional<uint32_t> ReadPortNumber(std::string_view text) {
  text = TrimLeft(text);
  ConsumePrefix(text, "+");
  const std::optional<uint16_t> port = ConsumeNumber<uint16_t>(text);
  if (!port || *port == 0) {
    return std::nullopt;
  }
  return *port;
}

}  // namespace velafon
