#include "asn1/types/member_table.h"

#include <map>

#include "core/format.h"

namespace velafon {

int ASN1MemberNames::IndexOf(std::string_view memberName) const {
  const auto found = indices_.find(memberName);
  return found != indices_.end() ? found->second : kASN1NoIndex;
}

void ASN1MemberNames::DumpLine(std::string& text, size_t indent, std::string_view line) {
  text.append(indent, ' ').append(line).append("\n");
}

void ASN1MemberNames::DumpExtensibility(std::string& text, size_t indent) const {
  DumpLine(text, indent, extensible_ ? "Extensible" : "Not extensible");
}

void ASN1MemberNames::DumpMapping(std::string& text, size_t indent) const {
  DumpLine(text, indent, Format("Mapping (%d entries):", indices_.size()));
  const std::map<std::string_view, int> sorted(indices_.begin(), indices_.end());
  for (size_t line = 0; const auto& [name, index] : sorted) {
    DumpLine(text, indent, Format("%lu: \"%s\" -> %d", line++, name, index));
  }
}

}  // namespace velafon
