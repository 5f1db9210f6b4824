#include "app/directory/ils_person_list_item.h"

#include <algorithm>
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

}  // namespace

CILSPersonListItem::CILSPersonListItem(const ILSEntry& entry,
                                       std::shared_ptr<const std::string> server, uint32_t port)
    : server_(std::move(server)), port_(port) {
  const ILSAttributeList& attributes = entry.GetAttributeList();
  // In the order of Text.
  const std::array<std::string, kTextCount> texts = {
      entry.GetDistinguishedName(),         attributes.GetValue("cn"),
      attributes.GetValue("givenname"),     attributes.GetValue("surname"),
      attributes.GetValue("rfc822mailbox"), attributes.GetValue("location"),
      attributes.GetValue("comment"),       attributes.GetValue("c"),
      attributes.GetValue("sappid"),        attributes.GetValue("sappguid"),
  };
  size_t length = 0;
  for (const std::string& text : texts) {
    length += text.size();
  }
  // What one entry can bring is bounded well below this by the session's limits.
  texts_ = std::make_unique_for_overwrite<char[]>(length);
  uint32_t end = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    std::ranges::copy(texts[i], texts_.get() + end);
    ends_[i] = end += static_cast<uint32_t>(texts[i].size());
  }

  const std::optional<uint32_t> address = ParseILSAddress(attributes.GetValue("sipaddress"));
  address_ = address.value_or(0);
  categories_ = ReadNumber(attributes, "ilsA39321630").value_or(0);
  const std::pair<Flag, bool> flags[] = {
      {kListed, ReadNumber(attributes, "sflags").value_or(1) != 0},
      {kInCall, ReadNumber(attributes, "ilsA26214430").value_or(0) != 0},
      {kAudio, ReadNumber(attributes, "ilsA32833566").value_or(0) != 0},
      {kVideo, ReadNumber(attributes, "ilsA32964638").value_or(0) != 0},
      {kHasAddress, address.has_value()},
  };
  for (const auto& [flag, set] : flags) {
    flags_ |= set ? flag : 0;
  }
}

std::string_view CILSPersonListItem::Get(Text text) const {
  const uint32_t begin = text == 0 ? 0 : ends_[text - 1];
  return {texts_.get() + begin, ends_[text] - begin};
}

CILSPersonListItem::Person CILSPersonListItem::GetPerson() const {
  return {
      .distinguishedName = Get(kDistinguishedName),
      .commonName = Get(kCommonName),
      .firstName = Get(kFirstName),
      .lastName = Get(kLastName),
      .email = Get(kEmail),
      .location = Get(kLocation),
      .comment = Get(kComment),
      .country = Get(kCountry),
      .application = Get(kApplication),
      .applicationGuid = Get(kApplicationGuid),
      .listed = Has(kListed),
      .inCall = Has(kInCall),
      .audio = Has(kAudio),
      .video = Has(kVideo),
      .categories = categories_,
      .address =
          Has(kHasAddress) ? std::optional(IPAddressPort{address_, kILSCallPort}) : std::nullopt,
  };
}

std::string CILSPersonListItem::GetText(int column) const {
  enum Column {
    kCapabilities,
    kFirstNameColumn,
    kLastNameColumn,
    kEmailColumn,
    kLocationColumn,
    kCommentColumn
  };
  switch (column) {
    case kCapabilities:
      return Has(kAudio) ? (Has(kVideo) ? "A/V" : "A") : (Has(kVideo) ? "V" : "");
    case kFirstNameColumn:
      return std::string(Get(kFirstName));
    case kLastNameColumn:
      return std::string(Get(kLastName));
    case kEmailColumn:
      return std::string(Get(kEmail));
    case kLocationColumn:
      return std::string(Get(kLocation));
    case kCommentColumn:
      return std::string(Get(kComment));
    default:
      return {};
  }
}

std::string CILSPersonListItem::GetAddressText() const {
  return Has(kHasAddress) ? IPAddressPort{address_, kILSCallPort}.ToText() : "";
}

std::string CILSPersonListItem::GetILSAddressString() const {
  return Format("ils:%s:%s:%lu", Get(kCommonName), *server_, port_);
}

std::string CILSPersonListItem::GetIPAddressString() const {
  return Has(kHasAddress) ? "h323:ip:" + GetAddressText() : "";
}

CRespondent CILSPersonListItem::ToRespondent() const {
  return {
      .FullName = Format("%s %s", Get(kLastName), Get(kFirstName)),
      .NickName = std::string(Get(kCommonName)),
      .Email = std::string(Get(kEmail)),
      .Location = std::string(Get(kLocation)),
      .Comments = std::string(Get(kComment)),
      .DirectCallAddress = GetAddressText(),
      .ILSMode = CRespondent::kGivenDirectory,
      .ILSAlias = std::string(Get(kCommonName)),
      .ILSServer = *server_,
      .ILSPort = static_cast<int32_t>(port_),
  };
}

}  // namespace velafon
