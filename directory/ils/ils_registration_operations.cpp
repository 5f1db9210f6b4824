#include "directory/ils/ils_registration_operations.h"

#include <algorithm>
#include <string_view>

#include "asn1/built_in_modules.h"
#include "directory/ils/ils_object.h"
#include "directory/ils/ils_search_operations.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr std::string_view ILSPersonAttributeNames[] = {
    "cn",
    "givenname",
    "surname",
    "rfc822mailbox",
    "location",
    "comment",
    "c",
    "sipaddress",
    "sflags",
    "ssecurity",
    "ilsA26214430",
    "ilsA26279966",
    "ilsA32833566",
    "ilsA32964638",
    "ilsA39321630",
};

bool IsPersonAttribute(const ILSAttribute& attribute) {
  return std::ranges::any_of(ILSPersonAttributeNames, [&](std::string_view name) {
    return EqualsNoCase(name, attribute.GetName());
  });
}

}  // namespace

LDAPRequest* ILSDeleteOperation::CreateRequest(LDAPSession& session) {
  const ASN1ValuePtr name = MakeName(dn_);
  return name ? Checked(session.Delete(name)) : nullptr;
}

ILSUnregisterOperation::ILSUnregisterOperation(const ILSObject& object)
    : ILSDeleteOperation(object, object.GetRegisteredName(), "Unregister") {}

LDAPRequest* ILSRegisterAddOperation::CreateRequest(LDAPSession& session) {
  const ASN1ValuePtr name = MakeOwnName();
  if (!name) {
    return nullptr;
  }
  const Ref<ILSObject> object = GetObject();
  ILSAttributeList person;
  for (const std::string_view attributeName : ILSPersonAttributeNames) {
    if (const ILSAttribute* attribute = object->GetAttributeList().FindAttribute(attributeName)) {
      person.SetValues(attributeName, attribute->GetValues());
    }
  }
  const ASN1ValuePtr attributes = person.MakeAttributeList();
  return attributes ? Checked(session.Add(name, attributes)) : Refuse(kNoAttributeList);
}

LDAPRequest* ILSRegisterModifyOperation::CreateRequest(LDAPSession& session) {
  const ASN1ValuePtr name = MakeOwnName();
  if (!name) {
    return nullptr;
  }
  const Ref<ILSObject> object = GetObject();
  if (object->GetDistinguishedName() != object->GetRegisteredName()) {
    return Refuse(kReregistrationRequired);
  }
  const ASN1Builder request(kLDAPModule, "ModifyRequest");
  const ASN1Slot modifications = request["modification"];
  for (const ILSAttribute& attribute : object->GetAttributeList().GetAttributes()) {
    if (!IsPersonAttribute(attribute)) {
      modifications.Append() = attribute.MakeModification(LDAPModification::kAdd);
    }
  }
  if (modifications.View().GetElements().empty()) {
    return Refuse(kNothingToModify);
  }
  return Checked(session.Modify(name, modifications.View()));
}

void ILSRegisterOperation::BuildSteps(const ILSObject& object) {
  AddStep(MakeRef<ILSRegisterAddOperation>(object), Step::kOptional);
  AddStep(MakeRef<ILSRegisterModifyOperation>(object), Step::kMandatory);
  AddStep(MakeRef<ILSDetermineTTLOperation>(object, "Register.DetermineTTL"), Step::kOptional);
}

void ILSUpdateOperation::BuildSteps(const ILSObject& object) {
  AddStep(MakeRef<ILSUnregisterOperation>(object), Step::kOptional);
  AddStep(MakeRef<ILSRegisterOperation>(object), Step::kMandatory);
}

}  // namespace velafon
