#include <cstdlib>

#include "app/address_book/address_book_file.h"

// Whatever can be read from an address book's file is saved and read again unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velafon;
  const AddressBookContents contents = DecodeAddressBook({data, size});
  for (const CRespondent& record : contents.records) {
    if (record.GetAddressString().empty()) {
      std::abort();
    }
  }
  const AddressBookContents saved = DecodeAddressBook(EncodeAddressBook(contents.records));
  if (saved.damaged || saved.records != contents.records) {
    std::abort();
  }
  return 0;
}
