// The operations of ProtocolLDAPSession, RFC 2251 sections 4.5 to 4.12.

#include "core/format.h"
#include "directory/ldap/ldap_session.h"

namespace velafon {
namespace {

// Indexing protocolOp by the name of a choice yields the slot through which the caller fills that
// operation in the request's message, the same message that FinishRequest() checks afterwards.
ASN1Slot OperationOf(LDAPRequest& request, std::string_view alternative) {
  return request.GetMessage()["protocolOp"][alternative];
}

// For optional arguments: a view of nothing passes, while one that holds an invalid value is still
// refused. Required arguments are tested with IsValid() alone.
bool IsAbsentOrValid(ASN1View value) {
  return !value || value.IsValid();
}

}  // namespace

// The arguments are checked before a request exists, so a refused search leaves nothing to close.
// A scope of -1, for example, fails with the text "operation Search, parameter scope = -1".
LDAPRequest* ProtocolLDAPSession::Search(ASN1View baseObject, const LDAPSearchOptions& options,
                                         ASN1View filter, ASN1View attributes) {
  // The names bind to the members of LDAPSearchOptions by position. If the members there change
  // their order, this line must follow, or limits and flags could trade places without an error.
  const auto& [scope, deref, sizeLimit, timeLimit, typesOnly] = options;
  LDAPRequest* request = StartRequest(
      "Search",
      {{baseObject.IsValid(), "baseObject"},
       {scope >= 0 && scope <= LDAPSearchOptions::kWholeSubtree, Format("scope = %d", scope)},
       {deref >= 0 && deref <= LDAPSearchOptions::kDerefAlways, Format("derefAliases = %d", deref)},
       {sizeLimit >= 0, Format("sizeLimit = %lu", sizeLimit)},
       {timeLimit >= 0, Format("timeLimit = %lu", timeLimit)},
       {filter.IsValid(), "filter"},
       {attributes.IsValid(), "attributes"}});
  if (!request) {
    return nullptr;
  }
  const ASN1Slot search = OperationOf(*request, "searchRequest");
  search["baseObject"] = baseObject;
  search["scope"] = scope;
  search["derefAliases"] = deref;
  search["sizeLimit"] = sizeLimit;
  search["timeLimit"] = timeLimit;
  search["typesOnly"] = typesOnly;
  search["filter"] = filter;
  search["attributes"] = attributes;
  return FinishRequest(*request, {"searchResDone"});
}

LDAPRequest* ProtocolLDAPSession::Modify(ASN1View object, ASN1View modification) {
  LDAPRequest* request = StartRequest(
      "Modify", {{object.IsValid(), "object"}, {modification.IsValid(), "modification"}});
  if (!request) {
    return nullptr;
  }
  const ASN1Slot modify = OperationOf(*request, "modifyRequest");
  modify["object"] = object;
  modify["modification"] = modification;
  return FinishRequest(*request, {"modifyResponse"});
}

LDAPRequest* ProtocolLDAPSession::Add(ASN1View entry, ASN1View attributes) {
  LDAPRequest* request =
      StartRequest("Add", {{entry.IsValid(), "entry"}, {attributes.IsValid(), "attributes"}});
  if (!request) {
    return nullptr;
  }
  const ASN1Slot add = OperationOf(*request, "addRequest");
  add["entry"] = entry;
  add["attributes"] = attributes;
  return FinishRequest(*request, {"addResponse"});
}

LDAPRequest* ProtocolLDAPSession::Delete(ASN1View entry) {
  // The entry is the only argument here, so its name is left empty and the failure reads just
  // "operation Delete".
  LDAPRequest* request = StartRequest("Delete", {{entry.IsValid(), ""}});
  if (!request) {
    return nullptr;
  }
  // This operation is a bare name without members, so the entry goes straight into the slot.
  OperationOf(*request, "delRequest") = entry;
  return FinishRequest(*request, {"delResponse"});
}

LDAPRequest* ProtocolLDAPSession::ModifyDN(ASN1View entry, ASN1View newRdn, bool deleteOldRdn,
                                           ASN1View newSuperior) {
  LDAPRequest* request = StartRequest("ModifyDN", {{entry.IsValid(), "entry"},
                                                   {newRdn.IsValid(), "newrdn"},
                                                   {IsAbsentOrValid(newSuperior), "newSuperior"}});
  if (!request) {
    return nullptr;
  }
  const ASN1Slot rename = OperationOf(*request, "modDNRequest");
  rename["entry"] = entry;
  rename["newrdn"] = newRdn;
  rename["deleteoldrdn"] = deleteOldRdn;
  rename["newSuperior"] = newSuperior;
  return FinishRequest(*request, {"modDNResponse"});
}

LDAPRequest* ProtocolLDAPSession::Compare(ASN1View entry, ASN1View assertion) {
  LDAPRequest* request =
      StartRequest("Compare", {{entry.IsValid(), "entry"}, {assertion.IsValid(), "ava"}});
  if (!request) {
    return nullptr;
  }
  const ASN1Slot compare = OperationOf(*request, "compareRequest");
  compare["entry"] = entry;
  compare["ava"] = assertion;
  // A compare that worked ends with one of these two result codes instead of the usual success, so
  // both are given along with the response type.
  return FinishRequest(*request, {"compareResponse", {kLDAPCompareFalse, kLDAPCompareTrue}});
}

LDAPRequest* ProtocolLDAPSession::Extended(ASN1View requestName, ASN1View requestValue) {
  LDAPRequest* request = StartRequest(
      "Extended",
      {{requestName.IsValid(), "requestName"}, {IsAbsentOrValid(requestValue), "requestValue"}});
  if (!request) {
    return nullptr;
  }
  const ASN1Slot extended = OperationOf(*request, "extendedReq");
  extended["requestName"] = requestName;
  extended["requestValue"] = requestValue;
  // The empty completion makes FinishRequest() skip SetCompletion(), so no response type is named
  // here as the one that ends the request.
  return FinishRequest(*request, {});
}

// Tests the arguments in the order listed and reports only the first bad one, then looks at the
// session's state, and creates the request last. A bad argument is therefore reported as such even
// while the session is not operational.
LDAPRequest* ProtocolLDAPSession::StartRequest(std::string_view operation,
                                               std::initializer_list<Argument> arguments) {
  for (const Argument& argument : arguments) {
    if (!argument.valid) {
      Fail(kInvalidParameter, Format("operation %s%s%s", operation,
                                     argument.name.empty() ? "" : ", parameter ", argument.name));
      return nullptr;
    }
  }
  if (GetState() != State::kOperational) {
    FailInNamedState(operation);
    return nullptr;
  }
  return CreateRequest(operation);
}

// Checks the filled message as a whole, since parts that are valid one by one need not add up to a
// valid message. On failure the request is closed, so the caller must not use its own pointer
// after a null result.
LDAPRequest* ProtocolLDAPSession::FinishRequest(LDAPRequest& request,
                                                LDAPRequestCompletion completion) {
  if (!request.GetMessage().View().IsValid()) {
    // The name is read before Close(), after which the request is not touched again.
    Fail(kInvalidMessage, "operation " + request.GetName());
    request.Close();
    return nullptr;
  }
  if (!completion.response.empty()) {
    request.SetCompletion(std::move(completion));
  }
  return &request;
}

}  // namespace velafon
