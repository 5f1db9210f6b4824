#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/address_book/respondent.h"
#include "core/last_error.h"
#include "core/subsystem_registry.h"

namespace velafon {

class IAddressBook;

/// Names a record for as long as it is in the book. Never 0.
using RecordId = uint32_t;

enum class AddressBookEvent { kRecordAdded = 1, kRecordRemoved = 2, kRecordReplaced = 3 };

class IAddressBookListener {
 public:
  virtual ~IAddressBookListener() = default;

  virtual void OnAddressBookEvent(AddressBookEvent event, IAddressBook& book, RecordId id) = 0;
};

/// The answers that end in "All" also hold for the rest of an AddRecords.
enum class ConflictAnswer { kCancel, kLeave, kLeaveAll, kReplace, kReplaceAll, kChanged };

/// Decides what happens when a record arrives whose key is taken.
class IAddressBookConflictResolver {
 public:
  virtual ~IAddressBookConflictResolver() = default;

  /// With kChanged the book tries again with `changed`. `single` is false during AddRecords.
  virtual ConflictAnswer ResolveConflict(IAddressBook& book, const CRespondent& existing,
                                         const CRespondent& incoming, CRespondent& changed,
                                         bool single) = 0;
};

/// The user's respondents, each under an identifier and under its key, of which case is ignored.
class IAddressBook : public LastError {
 public:
  enum Error : uint32_t {
    kNoError,
    kInvalidParameter,
    kCancelled,
    kNoFreeId,
    kInternalError,
    kFileUnreadable,
    kFileDamaged,
    kFileNotWritten,
  };

  virtual ~IAddressBook() = default;

  virtual size_t GetCount() const = 0;
  virtual std::vector<RecordId> GetIds() const = 0;
  virtual std::vector<std::string> GetKeys() const = 0;
  /// The book's own record, or null. Whoever changes it must leave its key as it is.
  virtual CRespondent* GetRecord(RecordId id) const = 0;
  virtual CRespondent* GetRecordByKey(std::string_view key) const = 0;
  virtual std::optional<RecordId> GetIdByKey(std::string_view key) const = 0;

  /// A null resolver means the registered one. Leaving the existing record is a success.
  virtual bool AddRecord(const CRespondent& record, IAddressBookConflictResolver* resolver) = 0;
  /// Stops at the first failure; the records before it stay.
  virtual bool AddRecords(std::span<const CRespondent> records,
                          IAddressBookConflictResolver* resolver) = 0;

  virtual bool RemoveRecord(RecordId id) = 0;
  virtual bool RemoveRecordByKey(std::string_view key) = 0;
  virtual void RemoveRecords(std::span<const RecordId> ids) = 0;
  virtual void RemoveRecordsByKey(std::span<const std::string> keys) = 0;
  virtual void RemoveAll() = 0;

  virtual void AddListener(IAddressBookListener* listener) = 0;
  virtual bool RemoveListener(IAddressBookListener* listener) = 0;

  std::string GetErrorText(uint32_t code) const { return GetErrorName(code); }

 protected:
  using LastError::LastError;
};

inline constexpr SubsystemName<IAddressBook> kAddressBookName{"Phone.AddressBook"};
inline constexpr SubsystemName<IAddressBookConflictResolver> kAddressBookConflictResolverName{
    "Phone.AddressBook.ConflictResolver"};

}  // namespace velafon
