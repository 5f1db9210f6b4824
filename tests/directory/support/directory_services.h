#pragma once

#include <cstdint>
#include <functional>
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
    if (!operation->Perform() ||
        !AwaitWork([&] { return operation->GetState() == ILSOperationState::kClosed; },
                   [this] { return heard.size(); })) {
      heard.push_back("unfinished: " + operation->GetLastErrorText());
      operation->Close();
    }
    loop.RunPending();
    return heard;
  }

  /// Runs the loop until `done`, for work whose pace is the machine's or a server's: the clock
  /// moves only over the phone's short pauses, so that none of its time-outs sees a slow machine,
  /// and the wait gives up only once `progress` has stood still for a while.
  [[nodiscard]] bool AwaitWork(const std::function<bool()>& done,
                               const std::function<size_t()>& progress) {
    return loop.RunWhileMoving(done, progress);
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
