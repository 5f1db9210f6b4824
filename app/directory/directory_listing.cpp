#include "app/directory/directory_listing.h"

#include <memory>
#include <utility>
#include <vector>

#include "app/desktop/asking_window.h"
#include "app/directory/ils_person_list_item.h"
#include "core/format.h"
#include "core/ip_address_port.h"
#include "directory/ils/ils_client.h"
#include "directory/ldap/ldap_text.h"
#include "platform/text.h"

namespace velafon {
namespace {

Ref<ILSOperation> SearchForPeople(ILSObject& object) {
  return object.Search(kListedPeopleFilter,
                       {"sFlags", "cn", "givenname", "surName", "location", "ilsA26214430",
                        "ilsA32833566", "ilsA32964638", "rfc822mailbox", "comment", "c", "sappid",
                        "sappguid", "sflags", "sipaddress", "ilsA39321630"},
                       // Each person is kept once, in its list item.
                       ILSSearchResults::kPassedOn);
}

DirectoryListing::Failure UnresolvedServer(std::string_view server) {
  return {Format(R"(Failed to resolve ILS server address "%s")", server)};
}

}  // namespace

std::optional<DirectoryListing::Failure> DirectoryListing::Refresh(const std::string& server,
                                                                   uint32_t port) {
  items_.RemoveAllItems();
  StopListing();
  if (std::optional<Failure> failure = EnsureObject()) {
    return failure;
  }
  if (const std::optional<uint32_t> address = ParseDottedQuad(server)) {
    return StartListing(server, {*address, port});
  }
  if (server.empty()) {
    return UnresolvedServer(server);
  }
  serverLookUp_ = std::make_unique<AddressLookUp>(
      server, [this, server, port](const std::vector<uint32_t>& addresses) {
        OnServerLookedUp(server, port, addresses);
      });
  return std::nullopt;
}

void DirectoryListing::OnServerLookedUp(const std::string& server, uint32_t port,
                                        const std::vector<uint32_t>& addresses) {
  serverLookUp_.reset();
  std::optional<Failure> failure = EnsureObject();  // Its server may have closed it meanwhile.
  if (!failure) {
    failure = StartListing(server, {addresses.empty() ? 0 : addresses.front(), port});
  }
  if (failure) {
    TellLater(failure->message,
              failure->icon == MessageIcon::kError ? MessageType::kError : MessageType::kPlain);
  }
}

std::optional<DirectoryListing::Failure> DirectoryListing::StartListing(const std::string& server,
                                                                        IPAddressPort address) {
  if (address.address == 0) {
    return UnresolvedServer(server);
  }
  object_->SetServerAddress(address);
  const Ref<ILSOperation> search = SearchForPeople(*object_);
  if (!search) {
    return Failure{Format("Failed to list ILS Directory (ILS Object reported error: %s)",
                          object_->GetLastErrorText())};
  }
  listing_ = search;
  search->AddListener(this);
  if (!search->Perform()) {
    Failure failure{
        Format("Failed to perform ILS Directory list (ILS Operation reported error: %s)",
               search->GetLastErrorText())};
    StopListing();
    return failure;
  }
  listedServer_ = std::make_shared<const std::string>(server);
  listedPort_ = address.port;
  listedAddress_ = address;
  return std::nullopt;
}

std::optional<DirectoryListing::Failure> DirectoryListing::Remove(
    std::span<const std::string> commonNames) {
  if (std::optional<Failure> failure = EnsureObject()) {
    return failure;
  }
  if (listedAddress_.address == 0) {
    return UnresolvedServer(listedServer_ ? *listedServer_ : "");
  }
  object_->SetServerAddress(listedAddress_);
  std::vector<std::string> lines;
  for (const std::string& name : commonNames) {
    if (const std::optional<std::string> reason = RemovePerson(name)) {
      lines.push_back(Format(R"(Failed to remove person "%s", (%s))", name, *reason));
    }
  }
  return lines.empty() ? std::nullopt
                       : std::optional(Failure{Join(lines, "\n"), MessageIcon::kError});
}

void DirectoryListing::Close() {
  StopListing();
  if (const Ref<ILSObject> object = std::exchange(object_, nullptr)) {
    object->RemoveListener(this);
    object->Close();
  }
}

void DirectoryListing::OnILSObjectEvent(const ILSObjectEvent& event, ILSObject& object) {
  if (event.type == ILSObjectEventType::kClosed) {
    object.RemoveListener(this);
    object_ = nullptr;
  }
}

void DirectoryListing::OnILSOperationEvent(const ILSOperationEvent& event,
                                           ILSOperation& operation) {
  if (event.type == ILSOperationEventType::kSearchResultEntry) {
    items_.AddItem(std::make_unique<CILSPersonListItem>(*event.entry, listedServer_, listedPort_));
  } else if (event.type == ILSOperationEventType::kSucceeded) {
    listingSucceeded_ = true;
  } else if (event.type == ILSOperationEventType::kClosed) {
    operation.RemoveListener(this);
    listing_ = nullptr;
    if (!std::exchange(listingSucceeded_, false)) {
      TellLater("Directory refresh failed", MessageType::kPlain);
    }
  }
}

std::optional<DirectoryListing::Failure> DirectoryListing::EnsureObject() {
  if (!object_) {
    ILSClient* client = FindSubsystem(kILSClientName);
    if (!client) {
      return Failure{R"(Failed to list specified directory: "ILS.Client" subsystem not found)",
                     MessageIcon::kError};
    }
    object_ = client->CreateObject();
    if (!object_) {
      return Failure{Format("Failed to create ILS object (ILS Client reported error: %s)",
                            client->GetLastErrorText())};
    }
    object_->AddListener(this);
  }
  return std::nullopt;
}

std::optional<std::string> DirectoryListing::RemovePerson(const std::string& commonName) {
  const Ref<ILSOperation> removal =
      object_->Delete(Format("cn=%s,objectclass=RTPerson", EscapeNameValue(commonName)));
  if (!removal) {
    return "ILS Object reported error: " + object_->GetLastErrorText();
  }
  if (removal->Perform()) {
    return std::nullopt;
  }
  std::string reason = "ILS Operation reported error: " + removal->GetLastErrorText();
  removal->Close();
  return reason;
}

// The user may be in another window by now.
void DirectoryListing::TellLater(std::string_view text, MessageType type) {
  const AskingWindow asking(&window_);
  ReportToUser(text, type);
}

void DirectoryListing::StopListing() {
  serverLookUp_.reset();
  listingSucceeded_ = false;
  if (const Ref<ILSOperation> listing = std::exchange(listing_, nullptr)) {
    listing->RemoveListener(this);
    listing->Close();
  }
}

}  // namespace velafon
