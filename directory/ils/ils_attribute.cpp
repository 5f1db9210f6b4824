#include "directory/ils/ils_attribute.h"

#include <utility>

#include "asn1/built_in_modules.h"
#include "directory/ldap/ldap_text.h"
#include "platform/text.h"

namespace velafon {

void ILSAttribute::WriteToLDAP(const ASN1Slot& target, bool withValues) const {
  target["type"] = ByteView(TextToOctetString(name_));
  const ASN1Slot list = target["vals"];
  if (withValues) {
    for (const std::string& value : values_) {
      list.Append() = ByteView(TextToOctetString(value));
    }
  }
}

ASN1ValuePtr ILSAttribute::MakeModification(LDAPModification operation, bool withValues) const {
  ASN1Builder element(kLDAPModule, "ModifyRequest.modification.__Element");
  element["operation"] = operation;
  WriteToLDAP(element["modification"], withValues);
  return element.Take();
}

void ILSAttribute::AddValues(const Values& values) {
  values_.insert(values_.end(), values.begin(), values.end());
}

void ILSAttribute::RemoveValues(const Values& values) {
  for (const std::string& value : values) {
    RemoveValue(value);
  }
}

std::string ILSAttribute::Dump() const {
  if (values_.size() > 1) {
    return name_ + "[] = {" + Join(values_, ", ") + "}\n";
  }
  return name_ + (values_.empty() ? "" : " = " + values_.front()) + "\n";
}

}  // namespace velafon
