#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "app/desktop/message_box.h"
#include "app/lists/item_list.h"
#include "call/user_interface.h"
#include "directory/ils/ils_object.h"
#include "platform/host_addresses.h"

namespace velafon {

/// The directory browser's side of the talk with a server: it lists people and removes them. A
/// server's name is looked up without blocking; the listing starts when the address is known.
class DirectoryListing : private ILSObjectListener, private ILSOperationListener {
 public:
  /// What to tell the user.
  struct Failure {
    std::string message;
    MessageIcon icon = MessageIcon::kNone;
  };

  /// What it tells the user later is shown over `window`, the browser that asked for it.
  explicit DirectoryListing(QWidget& window) : window_(window) {}
  ~DirectoryListing() override { Close(); }

  /// A CILSPersonListItem for each person who has arrived.
  CItemList& GetItems() { return items_; }

  /// Starts the list afresh. A failure that comes later, once a name is looked up among them, goes
  /// to ReportToUser on the window's behalf.
  std::optional<Failure> Refresh(const std::string& server, uint32_t port);
  /// From the server that listed them, at the address it had then. The list stays as it is.
  std::optional<Failure> Remove(std::span<const std::string> commonNames);
  void Close();

 private:
  void OnILSObjectEvent(const ILSObjectEvent& event, ILSObject& object) override;
  void OnILSOperationEvent(const ILSOperationEvent& event, ILSOperation& operation) override;

  std::optional<Failure> EnsureObject();
  void OnServerLookedUp(const std::string& server, uint32_t port,
                        const std::vector<uint32_t>& addresses);
  /// No address is a server that was not found.
  std::optional<Failure> StartListing(const std::string& server, IPAddressPort address);
  std::optional<std::string> RemovePerson(const std::string& commonName);
  void StopListing();
  void TellLater(std::string_view text, MessageType type);

  QWidget& window_;
  CItemList items_;
  Ref<ILSObject> object_;
  std::unique_ptr<AddressLookUp>
      serverLookUp_;  // While the name of the server to list is looked up.
  Ref<ILSOperation> listing_;
  bool listingSucceeded_ = false;
  /// Shared by the people of the listing.
  std::shared_ptr<const std::string> listedServer_;
  uint32_t listedPort_ = 0;
  IPAddressPort listedAddress_;
};

}  // namespace velafon
