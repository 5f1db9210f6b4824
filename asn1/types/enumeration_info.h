#pragma once

#include <cstdint>
#include <string>

#include "asn1/types/member_table.h"

namespace velafon {

struct ASN1EnumerationItem {
  std::string name;
  /// Whether the schema writes the item's number out.
  bool numbered = false;
  int32_t value = 0;
};

/// The items of an ENUMERATED type.
class ASN1EnumerationInfo : public ASN1MemberTable<ASN1EnumerationItem> {
 public:
  using ASN1MemberTable::ASN1MemberTable;

  /// `kASN1NoIndex` when no item has that number.
  int IndexOfValue(int32_t value) const {
    int index = GetCount() - 1;
    while (index != kASN1NoIndex && GetMember(index)->value != value) {
      --index;
    }
    return index;
  }

  const ASN1EnumerationItem* FindItemByValue(int32_t value) const {
    return GetMember(IndexOfValue(value));
  }
};

}  // namespace velafon
