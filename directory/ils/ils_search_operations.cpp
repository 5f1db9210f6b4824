#include "directory/ils/ils_search_operations.h"

#include <limits>
#include <optional>
#include <utility>

#include "asn1/built_in_modules.h"
#include "core/format.h"
#include "directory/ldap/ldap_filter_reader.h"
#include "directory/ldap/ldap_text.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr char kTimeToLive[] = "sttl";
constexpr char kAddress[] = "sipaddress";

}  // namespace

ILSSearchOperation::ILSSearchOperation(const ILSObject& object, std::string filter,
                                       std::vector<std::string> attributeNames, std::string name,
                                       ILSSearchResults results)
    : ILSOperation(object, std::move(name)),
      filter_(std::move(filter)),
      attributeNames_(std::move(attributeNames)),
      keeping_(results) {}

LDAPRequest* ILSSearchOperation::CreateRequest(LDAPSession& session) {
  return CreateSearch(session, MakeName("objectClass=RTPerson"));
}

LDAPRequest* ILSSearchOperation::CreateSearch(LDAPSession& session, ASN1View base) {
  if (!base) {
    return nullptr;
  }
  LDAPFilterReader reader(filter_);
  const ASN1ValuePtr filter = reader.ReadFilter();
  if (!filter) {
    return Refuse(kSetupFailed, "failed to parse search filter: " + reader.GetLastErrorText());
  }
  const ASN1Builder names(kLDAPModule, "AttributeDescriptionList");
  for (const std::string& name : attributeNames_) {
    names.Append() = ByteView(TextToOctetString(name));
  }
  return Checked(session.Search(base, {}, filter, names.View()));
}

void ILSSearchOperation::OnSearchEntry(const LDAPSearchEntry& entry) {
  if (keeping_ == ILSSearchResults::kKept) {
    Report(results_.emplace_back(entry));
  } else {
    Report(ILSSearchResultEntry(entry));
  }
}

void ILSSearchOperation::Report(const ILSSearchResultEntry& entry) {
  OnEntry(entry.GetAttributeList());
  if (GetState() == ILSOperationState::kInProgress) {
    Notify({.type = ILSOperationEventType::kSearchResultEntry, .entry = &entry});
  }
}

void ILSSearchOperation::OnConfirmed() {
  Notify({.type = ILSOperationEventType::kSearchResultAll, .allEntries = &results_});
}

ILSDetermineTTLOperation::ILSDetermineTTLOperation(const ILSObject& object, std::string name)
    : ILSSearchOperation(object, "(objectClass=RTPerson)", {kTimeToLive}, std::move(name)) {}

LDAPRequest* ILSDetermineTTLOperation::CreateRequest(LDAPSession& session) {
  return CreateSearch(session, MakeOwnName());
}

void ILSDetermineTTLOperation::OnEntry(const ILSAttributeList& attributes) {
  const std::string value = attributes.GetValue(kTimeToLive);
  std::string_view text = TrimLeft(value);
  if (!text.empty() && IsAsciiDigit(text.front())) {
    const uint32_t minutes =
        ConsumeNumber<uint32_t>(text).value_or(std::numeric_limits<uint32_t>::max());
    Notify({.type = ILSOperationEventType::kTTLDetermined, .minutes = minutes});
  }
}

ILSGetPersonAddressOperation::ILSGetPersonAddressOperation(const ILSObject& object,
                                                           std::string_view person)
    : ILSSearchOperation(object,
                         Format("(&(objectClass=RTPerson)(cn=%s))", EscapeFilterValue(person)),
                         {kAddress}, "GetPersonAddress") {}

// An entry whose address is 0 says where nobody can be reached.
void ILSGetPersonAddressOperation::OnEntry(const ILSAttributeList& attributes) {
  const std::optional<uint32_t> address = ParseILSAddress(attributes.GetValue(kAddress));
  if (address && *address != 0) {
    Notify({.type = ILSOperationEventType::kPersonAddress, .address = {*address, kILSCallPort}});
  }
}

}  // namespace velafon
