/*
 * Holds the records by identifier, with a second map from upper-case key to identifier that Store
 * and RemoveRecord keep in step. Every addition passes through InternalAddRecord, which settles a
 * taken key before Store files the record. Listeners are told once both maps have changed. Load
 * sends the decoded records down the same path and sets a flag when the file's contents were
 * neither read nor copied; Save refuses while that flag is set.
 */
#include "app/address_book/address_book_store.h"

#include <utility>

#include "app/address_book/address_book_file.h"
#include "core/format.h"
#include "core/options.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "platform/text.h"

namespace velafon {
namespace {

// Since no record has this identifier, a key that is not found can be passed on as 0 to GetRecord
// or RemoveRecord, which then find nothing.
constexpr RecordId kNoRecord = 0;
// 64 shifted left by 20 bits is 67,108,864 bytes, the limit given to each read of the book or of a
// copy.
constexpr size_t kMaxFileSize = size_t{64} << 20;

constexpr NamedCode kErrorNames[] = {
    {IAddressBook::kNoError, "no error"},
    {IAddressBook::kInvalidParameter, "invalid parameter"},
    {IAddressBook::kCancelled, "operation cancelled"},
    {IAddressBook::kNoFreeId, "record ID allocation failed"},
    {IAddressBook::kInternalError, "internal error"},
    {IAddressBook::kFileUnreadable, "failed to read the address book file"},
    {IAddressBook::kFileDamaged, "the address book file is damaged"},
    {IAddressBook::kFileNotWritten, "failed to write the address book file"},
};

/// Where the copy is. An earlier copy of other contents is never overwritten.
std::optional<std::string> CopyAside(const std::string& path, const Bytes& contents) {
  std::string copy = path + ".damaged";
  // Tries .damaged, .damaged.2, .damaged.3 and so on, up to a free name or a copy with the same
  // contents. Loading the same damaged file again therefore reuses its copy. A copy that cannot be
  // read compares as different and is passed over.
  for (int number = 2; FileExists(copy) && ReadFile(copy, kMaxFileSize) != contents; ++number) {
    copy = Format("%s.damaged.%d", path, number);
  }
  return ReplaceFile(copy, contents, FileAccess::kOwnerOnly) ? std::optional(copy) : std::nullopt;
}

/// Held by every save from its draft to its rename, as by the settings' saves, so that another
/// phone of the user's never takes the draft of a save under way for one that was cut short.
FolderLock LockSaves() {
  return FolderLock(ConfigFolder());
}

}  // namespace

CAddressBookStore::CAddressBookStore() : IAddressBook(kErrorNames) {}

// Listeners still registered hear of each removal. By then the derived class's own members are
// already gone.
CAddressBookStore::~CAddressBookStore() {
  RemoveAll();
}

std::string CAddressBookStore::GetFilePath() {
  const std::string& path = GetOptions().AddressBook;
  return path.empty() ? DataFolder() + "/address_book.dat" : path;
}

bool CAddressBookStore::Load() {
  const std::string path = GetFilePath();
  {
    // The inner scope gives up the lock once the drafts are removed, so it is not held while the
    // records are read and added.
    const FolderLock lock = LockSaves();
    RemoveDrafts(path);
  }
  if (!FileExists(path)) {
    return false;
  }
  const std::optional<Bytes> octets = ReadFile(path, kMaxFileSize);
  if (!octets) {
    // Without this the next save would replace a file whose records are not in memory.
    fileHasUnreadRecords_ = true;
    return Fail(kFileUnreadable, path);
  }
  const AddressBookContents contents = DecodeAddressBook(*octets);
  for (const CRespondent& record : contents.records) {
    // Each record is a call of its own, so one that is not added does not stop the rest, as it
    // would in AddRecords.
    AddRecord(record, nullptr);
  }
  if (!contents.damaged) {
    return true;
  }
  const std::optional<std::string> copy = CopyAside(path, *octets);
  // With a copy made, saving over the damaged file loses nothing that the copy lacks, so Save is
  // allowed again.
  fileHasUnreadRecords_ = !copy;
  return Fail(kFileDamaged, copy ? "a copy of it is kept as " + *copy : path);
}

bool CAddressBookStore::Save() {
  std::vector<CRespondent> records;
  for (const auto& [id, record] : records_) {
    records.push_back(*record);
  }
  const std::string path = GetFilePath();
  // Just the default data folder is created on demand; for a path from the options the folder is
  // left to the user.
  const bool hasFolder = !GetOptions().AddressBook.empty() || CreateFolder(DataFolder());
  const FolderLock lock = LockSaves();
  // The flag and the folder are tested first, so ReplaceFile does not run if either rules the save
  // out.
  if (fileHasUnreadRecords_ || !hasFolder || !ReplaceFile(path, EncodeAddressBook(records))) {
    return Fail(kFileNotWritten, path);
  }
  return true;
}

std::vector<RecordId> CAddressBookStore::GetIds() const {
  std::vector<RecordId> ids;
  for (const auto& [id, record] : records_) {
    ids.push_back(id);
  }
  return ids;
}

std::vector<std::string> CAddressBookStore::GetKeys() const {
  std::vector<std::string> keys;
  for (const auto& [id, record] : records_) {
    keys.push_back(record->GetKey());
  }
  return keys;
}

CRespondent* CAddressBookStore::GetRecordByKey(std::string_view key) const {
  return GetRecord(GetIdByKey(key).value_or(kNoRecord));
}

std::optional<RecordId> CAddressBookStore::GetIdByKey(std::string_view key) const {
  const auto found = idsByKey_.find(ToUpper(key));
  return found == idsByKey_.end() ? std::nullopt : std::optional(found->second);
}

// The pointer is to the book's own record. A replacement is written into the same object, so the
// pointer then shows the new contents; removal ends the book's hold on it.
const CRespondent* CAddressBookStore::FindRecord(
    const std::function<bool(const CRespondent&)>& matches) const {
  for (const auto& [id, record] : records_) {
    if (matches(*record)) {
      return record.get();
    }
  }
  return nullptr;
}

bool CAddressBookStore::AddRecord(const CRespondent& record,
                                  IAddressBookConflictResolver* resolver) {
  // The batch lives for this one call, and with it any remembered answer.
  Batch batch{.resolver = resolver, .single = true};
  return InternalAddRecord(record, batch);
}

bool CAddressBookStore::AddRecords(std::span<const CRespondent> records,
                                   IAddressBookConflictResolver* resolver) {
  Batch batch{.resolver = resolver, .single = false};
  for (const CRespondent& record : records) {
    if (!InternalAddRecord(record, batch)) {
      return false;
    }
  }
  return true;
}

bool CAddressBookStore::InternalAddRecord(CRespondent record, Batch& batch) {
  // Loops because a record changed by the resolver may have a key that is taken as well; each
  // round looks up the new key and settles again.
  while (const CRespondent* existing = GetRecordByKey(record.GetKey())) {
    switch (SettleConflict(*existing, record, batch)) {
      case ConflictAnswer::kLeave:
      case ConflictAnswer::kLeaveAll:
        return true;
      case ConflictAnswer::kReplace:
      case ConflictAnswer::kReplaceAll:
        return Store(std::move(record));
      case ConflictAnswer::kChanged:
        continue;
      case ConflictAnswer::kCancel:
        // Leaves the switch, not the loop, and so reaches the failure below.
        break;
    }
    return Fail(kCancelled,
                Format(R"(operation InternalAddRecord, operation cancelled: record for "%s" (%s))",
                       record.FullName, record.NickName));
  }
  return Store(std::move(record));
}

// `existing` is a copy, because the book can change while the user is being asked.
ConflictAnswer CAddressBookStore::SettleConflict(
    CRespondent existing,  // NOLINT(performance-unnecessary-value-param)
    CRespondent& incoming, Batch& batch) {
  IAddressBookConflictResolver* resolver =
      batch.resolver ? batch.resolver : FindSubsystem(kAddressBookConflictResolverName);
  // An earlier "All" answer is used without asking again. With no resolver at all the conflict
  // counts as cancelled.
  if (batch.rememberedAnswer || !resolver) {
    return batch.rememberedAnswer.value_or(ConflictAnswer::kCancel);
  }
  CRespondent changed;
  const ConflictAnswer answer =
      resolver->ResolveConflict(*this, existing, incoming, changed, batch.single);
  if (answer == ConflictAnswer::kChanged) {
    incoming = std::move(changed);
  } else if (answer == ConflictAnswer::kLeaveAll || answer == ConflictAnswer::kReplaceAll) {
    // Plain kLeave and kReplace are not kept, so the next conflict in the batch asks again.
    batch.rememberedAnswer = answer;
  }
  return answer;
}

bool CAddressBookStore::Store(CRespondent record) {
  const std::string key = ToUpper(record.GetKey());
  // The key is looked up afresh, because the record in conflict may have gone while the user was
  // asked; the new one is then simply added. A replacement keeps the identifier, and the index
  // stays right because the keys differ at most in case.
  if (const std::optional<RecordId> id = GetIdByKey(key)) {
    *GetRecord(*id) = std::move(record);
    Notify(AddressBookEvent::kRecordReplaced, *id);
    return true;
  }
  const RecordId id = records_.Allocate(std::make_shared<CRespondent>(std::move(record)));
  // Checked before the index is touched, so a failed allocation leaves no key that points to
  // nothing.
  if (id == kNoRecord) {
    return Fail(kNoFreeId, "operation InternalAddRecord");
  }
  idsByKey_.emplace(key, id);
  Notify(AddressBookEvent::kRecordAdded, id);
  return true;
}

bool CAddressBookStore::RemoveRecord(RecordId id) {
  // Holding the released record keeps it alive long enough to read its key for the index. That key
  // must still be the one it was filed under, or its index entry would stay behind.
  const std::shared_ptr<CRespondent> record = records_.Release(id);
  if (!record) {
    return false;
  }
  idsByKey_.erase(ToUpper(record->GetKey()));
  Notify(AddressBookEvent::kRecordRemoved, id);
  return true;
}

bool CAddressBookStore::RemoveRecordByKey(std::string_view key) {
  return RemoveRecord(GetIdByKey(key).value_or(kNoRecord));
}

void CAddressBookStore::RemoveRecords(std::span<const RecordId> ids) {
  for (const RecordId id : ids) {
    // An identifier no longer in the book is passed over, and the others are still removed.
    RemoveRecord(id);
  }
}

void CAddressBookStore::RemoveRecordsByKey(std::span<const std::string> keys) {
  for (const std::string& key : keys) {
    RemoveRecordByKey(key);
  }
}

void CAddressBookStore::Notify(AddressBookEvent event, RecordId id) {
  listeners_.Notify(&IAddressBookListener::OnAddressBookEvent, event, *this, id);
}

}  // namespace velafon
