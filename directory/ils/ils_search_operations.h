#pragma once

// The searches. ILS servers expect them all with base scope, whatever is to be found.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "directory/ils/ils_operation.h"

namespace velafon {

/// Reports each entry as it arrives, and all of them before it succeeds.
class ILSSearchOperation : public ILSOperation {
 public:
  ILSSearchOperation(const ILSObject& object, std::string filter,
                     std::vector<std::string> attributeNames, std::string name = "Search",
                     ILSSearchResults results = ILSSearchResults::kKept);

 protected:
  LDAPRequest* CreateRequest(LDAPSession& session) override;
  LDAPRequest* CreateSearch(LDAPSession& session, ASN1View base);
  /// Sees each entry before the listeners do.
  virtual void OnEntry(const ILSAttributeList& /*attributes*/) {}

 private:
  void OnSearchEntry(const LDAPSearchEntry& entry) override;
  void Report(const ILSSearchResultEntry& entry);
  void OnConfirmed() override;

  std::string filter_;
  std::vector<std::string> attributeNames_;
  ILSSearchResults keeping_;
  std::deque<ILSSearchResultEntry> results_;
};

/// Asks how many minutes the server keeps the object's own entry, and reports kTTLDetermined.
class ILSDetermineTTLOperation : public ILSSearchOperation {
 public:
  ILSDetermineTTLOperation(const ILSObject& object, std::string name);

 private:
  LDAPRequest* CreateRequest(LDAPSession& session) override;
  void OnEntry(const ILSAttributeList& attributes) override;
};

/// Reports kPersonAddress for each entry of that name. Finding none is a success too.
class ILSGetPersonAddressOperation : public ILSSearchOperation {
 public:
  ILSGetPersonAddressOperation(const ILSObject& object, std::string_view person);

 private:
  void OnEntry(const ILSAttributeList& attributes) override;
};

}  // namespace velafon
