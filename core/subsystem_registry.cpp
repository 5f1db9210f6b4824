/*
 * Keeps the one map from service names to type-erased pointers behind the typed templates of the
 * header.
 */
#include "core/subsystem_registry.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace velafon {
namespace {

// Built on first use, so that static objects in other files can register during start-up.
std::map<std::string, std::any, std::less<>>& Subsystems() {
  static std::map<std::string, std::any, std::less<>> subsystems;
  return subsystems;
}

}  // namespace

bool subsystem_registry::Add(std::string_view name, std::any object) {
  return Subsystems().emplace(name, std::move(object)).second;
}

const std::any* subsystem_registry::Find(std::string_view name) {
  const auto found = Subsystems().find(name);
  return found == Subsystems().end() ? nullptr : &found->second;
}

void subsystem_registry::Remove(std::string_view name) {
  Subsystems().erase(std::string(name));
}

SubsystemRegistration::~SubsystemRegistration() {
  // A registration that found its name taken must not remove the service that holds it.
  if (registered_) {
    subsystem_registry::Remove(name_);
  }
}

}  // namespace velafon
