#include "app/directory/ils_person_list_item.h"

#include <utility>

#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

std::optional<uint32_t> ReadNumber(const ILSAttributeList& attributes, std::string_view name) {
  const std::string value = attributes.GetValue(name);
  std::string_view text = TrimLeft(value);
  return ConsumeNumber<uint32_t>(text);
}

CILSPersonListItem::Person ReadPerson(const ILSEntry& entry) {
  const ILSAttributeList& attributes = entry.GetAttributeList();
  const std::optional<uint32_t> address = ParseILSAddress(attributes.GetValue("sipaddress"));
  return {
      .distinguishedName = entry.GetDistinguishedName(),
      .commonName = attributes.GetValue("cn"),
      .firstName = attributes.GetValue("givenname"),
      .lastName = attributes.GetValue("surname"),
      .email = attributes.GetValue("rfc822mailbox"),
      .location = attributes.GetValue("location"),
      .comment = attributes.GetValue("comment"),
      .country = attributes.GetValue("c"),
      .application = attributes.GetValue("sappid"),
      .applicationGuid = attributes.GetValue("sappguid"),
      .listed = ReadNumber(attributes, "sflags").value_or(1) != 0,
      .inCall = ReadNumber(attributes, "ilsA26214430").value_or(0) != 0,
      .audio = ReadNumber(attributes, "ilsA32833566").value_or(0) != 0,
      .video = ReadNumber(attributes, "ilsA32964638").value_or(0) != 0,
      .categories = ReadNumber(attributes, "ilsA39321630").value_or(0),
      .address = address ? std::optional(IPAddressPort{*address, kILSCallPort}) : std::nullopt,
  };
}

}  // namespace

CILSPersonListItem::CILSPersonListItem(const ILSEntry& entry, std::string server, uint32_t port)
    : person_(ReadPerson(entry)), server_(std::move(server)), port_(port) {}

std::string CILSPersonListItem::GetText(int column) const {
  enum Column { kCapabilities, kFirstName, kLastName, kEmail, kLocation, kComment };
  switch (column) {
    case kCapabilities:
      return person_.audio ? (person_.video ? "A/V" : "A") : (person_.video ? "V" : "");
    case kFirstName:
      return person_.firstName;
    case kLastName:
      return person_.lastName;
    case kEmail:
      return person_.email;
    case kLocation:
      return person_.location;
    case kComment:
      return person_.comment;
    default:
      return {};
  }
}

std::string CILSPersonListItem::GetILSAddressString() const {
  return Format("ils:%s:%s:%lu", person_.commonName, server_, port_);
}

std::string CILSPersonListItem::GetIPAddressString() const {
  return person_.address ? "h323:ip:" + GetAddressText() : "";
}

CRespondent CILSPersonListItem::ToRespondent() const {
  return {
      .FullName = person_.lastName + " " + person_.firstName,
      .NickName = person_.commonName,
      .Email = person_.email,
      .Location = person_.location,
      .Comments = person_.comment,
      .DirectCallAddress = GetAddressText(),
      .ILSMode = CRespondent::kGivenDirectory,
      .ILSAlias = person_.commonName,
      .ILSServer = server_,
      .ILSPort = static_cast<int32_t>(port_),
  };
}

}  // namespace velafon
