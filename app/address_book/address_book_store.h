#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/address_book/address_book_interface.h"
#include "core/id_map.h"
#include "core/listener_list.h"

namespace velafon {

/// The address book's records in memory, and their file.
class CAddressBookStore : public IAddressBook {
 public:
  CAddressBookStore();
  ~CAddressBookStore() override;

  /// The one that the options name, or else one in the user's data folder.
  static std::string GetFilePath();

  /// Removes what saves cut short left beside the file, and adds the file's records. False without
  /// a last error if there is no file yet. A damaged file is copied aside and gives the records
  /// before the damage; the last error names the copy.
  bool Load();
  /// Replaces the file whole. It never replaces one that Load could neither read nor copy.
  bool Save();

  size_t GetCount() const final { return records_.GetCount(); }
  std::vector<RecordId> GetIds() const final;
  std::vector<std::string> GetKeys() const final;
  CRespondent* GetRecord(RecordId id) const final { return records_.Lookup(id).get(); }
  CRespondent* GetRecordByKey(std::string_view key) const final;
  std::optional<RecordId> GetIdByKey(std::string_view key) const final;

  bool AddRecord(const CRespondent& record, IAddressBookConflictResolver* resolver) final;
  bool AddRecords(std::span<const CRespondent> records,
                  IAddressBookConflictResolver* resolver) final;

  bool RemoveRecord(RecordId id) final;
  bool RemoveRecordByKey(std::string_view key) final;
  void RemoveRecords(std::span<const RecordId> ids) final;
  void RemoveRecordsByKey(std::span<const std::string> keys) final;
  void RemoveAll() final { RemoveRecords(GetIds()); }

  void AddListener(IAddressBookListener* listener) final { listeners_.Add(listener); }
  bool RemoveListener(IAddressBookListener* listener) final { return listeners_.Remove(listener); }

 protected:
  /// The oldest record that matches, or null.
  const CRespondent* FindRecord(const std::function<bool(const CRespondent&)>& matches) const;

 private:
  /// How the conflicts of one AddRecord or AddRecords are settled.
  struct Batch {
    IAddressBookConflictResolver* resolver;
    bool single;
    std::optional<ConflictAnswer> rememberedAnswer = {};
  };

  bool InternalAddRecord(CRespondent record, Batch& batch);
  ConflictAnswer SettleConflict(CRespondent existing, CRespondent& incoming, Batch& batch);
  bool Store(CRespondent record);
  void Notify(AddressBookEvent event, RecordId id);

  IdMap<std::shared_ptr<CRespondent>> records_;
  std::unordered_map<std::string, RecordId> idsByKey_;  // The keys are in upper case.
  ListenerList<IAddressBookListener> listeners_;
  bool fileHasUnreadRecords_ = false;
};

}  // namespace velafon
