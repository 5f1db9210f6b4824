/*
 * Encoding and decoding mirror each other step by step, so a change to the order in one needs the
 * same change in the other. Decoding tracks trouble in the archive's failed state and hands back
 * the records completed until then.
 */
#include "app/address_book/address_book_file.h"

#include <utility>

namespace velafon {
namespace {

constexpr uint32_t kFileVersion = 1;

}  // namespace

Bytes EncodeAddressBook(std::span<const CRespondent> records) {
  ArchiveWriter archive;
  archive.WriteU32(kFileVersion);
  archive.WriteU32(static_cast<uint32_t>(records.size()));
  for (const CRespondent& record : records) {
    archive.WriteObjectHeader(CRespondent::kClassName, CRespondent::kSchema);
    record.Serialize(archive);
  }
  return archive.GetBytes();
}

AddressBookContents DecodeAddressBook(ByteView octets) {
  AddressBookContents contents;
  ArchiveReader archive(octets);
  if (archive.ReadU32() != kFileVersion) {
    // Failing the archive keeps the loop below from running, so another version yields no records
    // and counts as damaged.
    archive.Fail();
  }
  for (uint32_t left = archive.ReadU32(); left > 0 && !archive.Failed(); --left) {
    if (const std::optional<uint16_t> schema = archive.ReadObjectHeader(CRespondent::kClassName)) {
      CRespondent record;
      record.Serialize(archive, *schema);
      // A record cut off midway is dropped, not kept half filled.
      if (!archive.Failed()) {
        contents.records.push_back(std::move(record));
      }
    }
  }
  // What lies beyond the count would be lost by the next save.
  contents.damaged = archive.Failed() || archive.Remaining() > 0;
  return contents;
}

}  // namespace velafon
