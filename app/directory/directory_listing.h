#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/desktop/message_box.h"
#include "app/lists/item_list.h"
#include "directory/ils/ils_object.h"

namespace velafon {

/// The directory browser's side of the talk with a server: it lists people and removes them.
class DirectoryListing : private ILSObjectListener, private ILSOperationListener {
 public:
  /// What to tell the user.
  struct Failure {
    std::string message;
    MessageIcon icon = MessageIcon::kNone;
  };

  DirectoryListing() = default;
  ~DirectoryListing() override { Close(); }

  /// A CILSPersonListItem for each person who has arrived.
  CItemList& GetItems() { return items_; }

  /// Starts the list afresh. A failure that comes later goes to ReportToUser.
  std::optional<Failure> Refresh(const std::string& server, uint32_t port);
  /// From the server that listed them. The list stays as it is.
  std::optional<Failure> Remove(std::span<const std::string> commonNames);
  void Close();

 private:
  void OnILSObjectEvent(const ILSObjectEvent& event, ILSObject& object) override;
  void OnILSOperationEvent(const ILSOperationEvent& event, ILSOperation& operation) override;

  std::optional<Failure> EnsureObject(const std::string& server, uint32_t port);
  std::optional<std::string> RemovePerson(const std::string& commonName);
  void StopListing();

  CItemList items_;
  Ref<ILSObject> object_;
  Ref<ILSOperation> listing_;
  bool listingSucceeded_ = false;
  std::string listedServerText_;
  uint32_t listedPort_ = 0;
};

}  // namespace velafon
