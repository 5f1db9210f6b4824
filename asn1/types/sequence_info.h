#pragma once

#include <string>

#include "asn1/types/member_table.h"
#include "asn1/types/type_info.h"

namespace velafon {

/// A component of a SEQUENCE. DEFAULT values are not kept, so DEFAULT works like OPTIONAL.
struct ASN1ComponentInfo {
  std::string name;
  ASN1TypePtr type;
  bool isOptional = false;
  bool hasDefault = false;

  bool MayBeAbsent() const { return isOptional || hasDefault; }
  bool IsValid() const;
  std::string Print() const;
};

/// The components of a SEQUENCE type.
class ASN1SequenceInfo : public ASN1MemberTable<ASN1ComponentInfo> {
 public:
  ASN1SequenceInfo(std::string name, int rootCount, bool extensible,
                   std::vector<ASN1ComponentInfo> components);

  /// The number of presence bits before the root components in PER.
  size_t GetRootOptionalCount() const { return rootOptionalCount_; }

  /// The component from `start` on that a BER element with this tag fills, passing over only
  /// components that may be absent; `kASN1NoIndex` when there is none.
  int FindComponentByTag(ASN1Tag tag, int start) const;

  void Dump(std::string& text, size_t indent) const;

 private:
  size_t rootOptionalCount_ = 0;
};

}  // namespace velafon
