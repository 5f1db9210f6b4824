#pragma once

// The operations that change the directory. An ILS server takes a registration in two parts: an Add
// with the person's attributes, then a Modify that adds those of the application.

#include <string>
#include <utility>

#include "directory/ils/ils_composite_operation.h"

namespace velafon {

class ILSDeleteOperation : public ILSOperation {
 public:
  ILSDeleteOperation(const ILSObject& object, std::string distinguishedName,
                     std::string name = "Delete")
      : ILSOperation(object, std::move(name)), dn_(std::move(distinguishedName)) {}

 private:
  LDAPRequest* CreateRequest(LDAPSession& session) override;

  std::string dn_;
};

/// Deletes the entry under the name with which the object last registered.
class ILSUnregisterOperation : public ILSDeleteOperation {
 public:
  explicit ILSUnregisterOperation(const ILSObject& object);
};

class ILSRegisterAddOperation : public ILSOperation {
 public:
  explicit ILSRegisterAddOperation(const ILSObject& object)
      : ILSOperation(object, "Register.Add") {}

 private:
  LDAPRequest* CreateRequest(LDAPSession& session) override;
};

class ILSRegisterModifyOperation : public ILSOperation {
 public:
  explicit ILSRegisterModifyOperation(const ILSObject& object)
      : ILSOperation(object, "Register.Modify") {}

 private:
  LDAPRequest* CreateRequest(LDAPSession& session) override;
};

/// Only the Modify must succeed: the entry may be there already, and may have no time to live.
class ILSRegisterOperation : public ILSCompositeOperation {
 public:
  explicit ILSRegisterOperation(const ILSObject& object)
      : ILSCompositeOperation(object, "Register") {}

 private:
  void BuildSteps(const ILSObject& object) override;
};

/// Renews a registration by deleting the entry, if it is still there, and registering again.
class ILSUpdateOperation : public ILSCompositeOperation {
 public:
  explicit ILSUpdateOperation(const ILSObject& object) : ILSCompositeOperation(object, "Update") {}

 private:
  void BuildSteps(const ILSObject& object) override;
};

}  // namespace velafon
