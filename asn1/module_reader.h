#pragma once

#include <deque>
#include <string>
#include <vector>

#include "asn1/types/choice_info.h"
#include "asn1/types/enumeration_info.h"
#include "asn1/types/sequence_info.h"
#include "platform/archive.h"

namespace velafon {

/// The members of a module's CHOICE, SEQUENCE and ENUMERATED types, to which its descriptors point.
struct ASN1MemberTables {
  std::deque<ASN1ChoiceInfo> choices;
  std::deque<ASN1SequenceInfo> sequences;
  std::deque<ASN1EnumerationInfo> enumerations;
};

/// Reads the type descriptions of a module image. After a fault it gives null or zero.
class ASN1ModuleReader : public ArchiveReader {
 public:
  ASN1ModuleReader(ByteView image, ASN1MemberTables& tables)
      : ArchiveReader(image), tables_(tables) {}

  std::string ReadText() { return ReadNarrowString(); }

  /// `name` is for a CHOICE, SEQUENCE or ENUMERATED, and is empty where the image gives none.
  ASN1TypePtr ReadType(const std::string& name = {});

 private:
  ASN1Kind ReadKind(uint32_t typeCode);
  ASN1TypeInfo::KindInfo ReadKindInfo(ASN1Kind kind, const std::string& name);
  void ReadConstraints(ASN1TypeInfo& type);

  template <typename Info, typename Member>
  const Info* ReadMembers(std::deque<Info>& infos, std::string name,
                          Member (ASN1ModuleReader::*readMember)());
  ASN1AlternativeInfo ReadAlternative();
  ASN1ComponentInfo ReadComponent();
  ASN1EnumerationItem ReadItem();

  ASN1MemberTables& tables_;
  int depth_ = 0;
};

}  // namespace velafon
