#pragma once

#include <string>

#include "asn1/types/member_table.h"
#include "asn1/types/type_info.h"

namespace velafon {

struct ASN1AlternativeInfo {
  std::string name;
  ASN1TypePtr type;
};

/// The alternatives of a CHOICE type.
class ASN1ChoiceInfo : public ASN1MemberTable<ASN1AlternativeInfo> {
 public:
  using ASN1MemberTable::ASN1MemberTable;

  /// The first alternative with that tag, or `kASN1NoIndex`.
  int IndexOfTag(ASN1Tag tag) const;
  /// The first alternative whose kind has that universal tag, or `kASN1NoIndex`.
  int IndexOfUniversalTag(ASN1Tag tag) const;
  /// Whether the header belongs to one of the alternatives.
  bool MatchesTag(const ASN1BerHeader& header, bool universal) const;

  void Dump(std::string& text, size_t indent) const;
};

}  // namespace velafon
