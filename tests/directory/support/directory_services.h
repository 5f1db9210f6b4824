#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "asn1/built_in_modules.h"
#include "core/format.h"
#include "directory/ils/ils_client.h"
#include "tests/support/core_services.h"

namespace velafon::test {

/// The two directory clients, and a record of what the operations that it performs report.
struct DirectoryServices : CoreServices, ILSOperationListener {
  DirectoryServices() {
    LoadBuiltInASN1Modules();
    ldap.Initialize();
    ils.Initialize(&ldap);
  }

  Ref<ILSObject> ObjectOn(uint16_t port) {
    Ref<ILSObject> object = ils.CreateObject();
    object->SetServerAddress({INADDR_LOOPBACK, port});
    return object;
  }

  /// Runs the operation to its end. An entry shows as its "cn", an address as itself.
  std::vector<std::string> Perform(const Ref<ILSOperation>& operation) {
    heard.clear();
    operation->AddListener(this);
    // The phone's clock moves only by its short pauses, so that none of its timeouts meets a
    // server that a busy machine keeps waiting.
    if (!operation->Perform() ||
        !loop.RunWhileMoving([&] { return operation->GetState() == ILSOperationState::kClosed; },
                             [&] { return heard.size(); })) {
      heard.push_back("unfinished: " + operation->GetLastErrorText());
      operation->Close();
    }
    loop.RunPending();
    return heard;
  }

  void OnILSOperationEvent(const ILSOperationEvent& event, ILSOperation& /*operation*/) override {
    if (event.entry) {
      heard.push_back(event.entry->GetAttributeList().GetValue("CN"));
    } else if (event.allEntries) {
      heard.push_back(Format("%u in all", event.allEntries->size()));
    } else if (event.type == ILSOperationEventType::kPersonAddress) {
      heard.push_back(event.address.ToShortTextWithPort());
    } else {
      heard.push_back(GetILSOperationEventName(event.type));
    }
  }

  std::vector<std::string> heard;
  LDAPClient ldap;
  ILSClient ils;
};

}  // namespace velafon::test
